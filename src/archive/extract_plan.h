// An extraction's first pass: which members are written, judged before any is, so that a
// run that would replace a file unasked stops before it writes anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/disk_writer.h"
#include "archive/entry_list.h"

namespace archive {

struct Plan {
  enum Step : std::uint8_t { kLeave, kWrite, kRefused };
  // Why a member is not written, to be told in archive order.
  struct Told {
    std::size_t member;
    std::string why;
    // A file of its name is there, and neither replacing nor keeping it was asked for.
    bool exists = false;
  };
  std::vector<Step> steps;  // one per entry
  std::vector<Told> told;
  std::vector<std::size_t> written;  // the members to write, in archive order
  std::uint64_t bytes = 0;           // theirs
  bool refused = false;              // a member was refused
  bool stop = false;                 // nothing is to be written
};

// `writer`: open on the folder; `selected`: the members asked for, by index. Of the members
// that reach one file, by their names or through links to one file already there, only
// the last is written.
Plan MakePlan(const EntryList& entries, DiskWriter& writer, const std::vector<bool>& selected,
              Existing existing);

// Why a member is not written, as told.
std::string ObstacleText(const Obstacle& obstacle);

// What a failed write leaves, as told after why it failed.
std::string LeftText(const Obstacle& why);

// Why the writer did not write a member, as told; empty for kWritten and kLeft. `passed`:
// what is told of a member whose data a stream has passed.
std::string OutcomeText(DiskWriter::Outcome outcome, const Obstacle& why,
                        const std::string& passed);

}  // namespace archive
