// The command line after a command's name: its flags, then its operands.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "zrq/commands.h"

namespace zrq {

struct Options {
  std::vector<std::string> flags;     // those given, each once
  std::vector<std::string> operands;  // in order; after "--" even those that begin with '-'
  bool Has(std::string_view flag) const;
};

// Splits `args` by the flags that `command` knows; false after telling of any other
// option or of fewer operands than `least` or more than `most`.
bool ParseOptions(const char* command, const Args& args, std::initializer_list<const char*> known,
                  std::size_t least, std::size_t most, Options& options);

}  // namespace zrq
