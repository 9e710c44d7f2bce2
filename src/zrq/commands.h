// The commands of zrq, one file each. Each takes the command line after its own name, read
// by its grammar, and returns the exit status.
#pragma once

#include <cstddef>

#include "zrq/options.h"

namespace zrq {

struct Command {
  const char* name;
  const char* summary;  // one line for `zrq --help`
  const char* usage;    // the text of `zrq NAME --help`
  Grammar grammar;
  int (*run)(const Options& options);
};

int List(const Options& options);
int Check(const Options& options);
int Cat(const Options& options);
int Create(const Options& options);
int Extract(const Options& options);
int Test(const Options& options);
int Diff(const Options& options);
int Add(const Options& options);
int Delete(const Options& options);

extern const Command kCommands[];
extern const std::size_t kCommandCount;

}  // namespace zrq
