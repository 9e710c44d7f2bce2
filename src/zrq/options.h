// The command line after a command's name, read by one grammar for every command from the
// command's table of options: short options alone (-v), in clusters (-vC dir) and with
// their value attached (-Cdir); long ones as --name and, with a value, --name value or
// --name=value; "--" ends the options; "-" alone is an operand.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zrq {

using Args = std::vector<std::string>;

// One option a command takes.
struct OptionSpec {
  const char* key;        // how the command asks for it and messages name it: "-C", "--json"
  char letter;            // its short form, or 0
  const char* long_name;  // its long form without "--", or nullptr
  bool takes_value;
  bool adds = false;  // each use adds a value (-T); otherwise a repeat must mean the same
  int excludes = 0;   // options of one nonzero group exclude each other
};

// What a command takes: its options, and how many operands.
struct Grammar {
  std::span<const OptionSpec> options;
  std::size_t least;
  std::size_t most;
};

struct Options {
  struct Given {
    const OptionSpec* option;  // nullptr for an operand
    std::string value;         // the operand, or the option's value
  };
  std::vector<Given> given;           // options and operands, in order
  std::vector<std::string> operands;  // in order; after "--" even those that begin with '-'
  bool help = false;                  // -h or --help: the rest was not read

  bool Has(std::string_view key) const;
  // The option's value, or nullptr when it was not given.
  const std::string* Value(std::string_view key) const;
};

// Reads `args` by `grammar`; false after telling the first problem as a usage error.
bool ParseOptions(const char* command, const Grammar& grammar, const Args& args, Options& options);

// Tells a problem with the command line, pointing at the command's help.
void UsageProblem(std::string_view command, std::string_view problem);

// The folder -C names, left as it is when -C is not given; false after telling, as a usage
// problem of `command`, that its value is empty.
bool ReadFolderOption(const Options& options, std::string_view command, std::string& folder);

// Whether a folder operand names a folder there; false after telling why not.
bool IsFolderOperand(const std::string& folder);

}  // namespace zrq
