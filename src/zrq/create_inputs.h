// What zrq create packs: the files named on the command line and in lists, and with -r
// what the folders among them hold, each under the name it is reached by.
#pragma once

#include <string>
#include <vector>

#include "zrq/options.h"

namespace zrq {

struct Source {
  enum Kind { kName, kList } kind;
  std::string text;  // the name, or the list's path ("-": standard input)
};

struct Inputs {
  std::vector<Source> sources;
  bool recurse = false;         // -r: a folder stands for what it holds
  bool null_separated = false;  // --null: lists end names with a 0 byte, not a line end
  // --exclude: the names, folders and patterns of files left out, with what folders hold.
  std::vector<std::string> excluded;
  // --portable: what unzrq on the other system would do otherwise is refused, not noted.
  bool portable = false;
};

// What create and add are asked.
struct InputRequest {
  std::string archive;
  Inputs inputs;
  bool quiet = false;
  bool skip_refused = false;  // the files refused are left out, and the rest written
};

// The first operand is the archive; the other operands and the lists, in order, are what
// it takes; the options as given.
void ReadInputs(const Options& options, InputRequest& request);

// Adds every member's name, in order, to `names`, and to `in_a_folder` whether -r found it
// in a folder; false after telling every name refused and every list or folder that could
// not be read, and noting what unzrq on the other system would do otherwise. Only lists
// and folders are read here, never a member's data.
bool GatherNames(const Inputs& inputs, std::vector<std::string>& names,
                 std::vector<bool>& in_a_folder);

}  // namespace zrq
