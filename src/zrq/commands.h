// The commands of zrq, one file each. Each takes the parameters after its own name and
// returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace zrq {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* summary;  // one line for `zrq --help`
  const char* usage;    // the text of `zrq NAME --help`
  int (*run)(const Args& args);
};

int List(const Args& args);
int Check(const Args& args);
int Cat(const Args& args);
int Create(const Args& args);
int Extract(const Args& args);

extern const Command kCommands[];
extern const std::size_t kCommandCount;

}  // namespace zrq
