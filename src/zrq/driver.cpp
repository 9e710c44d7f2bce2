/*
 * Turns the program's arguments into one command run and an exit status. Run hands them to
 * Dispatch, which answers help and version itself or looks the first argument up in kCommands.
 * RunCommand then parses the rest by that command's grammar and calls its function. The status
 * travels back the same way, and Run flushes standard output last, since a failed flush overrides
 * it.
 */
#include "zrq/driver.h"

#include <new>
#include <string_view>

#include "archive/failure_text.h"
#include "support/in_out_error.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/options.h"

namespace zrq {
namespace {

bool AsksForHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

// A command's failure that it does not report itself ends it as trouble.
int RunCommand(const Command& command, const Args& args) {
  // Parsing is inside the try as well, so running out of memory there is also told under the
  // command's name.
  try {
    Options options;
    if (!ParseOptions(command.name, command.grammar, args, options)) return kTrouble;
    if (!options.help) return command.run(options);
    Out(command.usage);
    return kSuccess;
  } catch (const support::EInOutError& error) {
    Problem(command.name, archive::FailureText(error.Code()));
  } catch (const std::bad_alloc&) {
    Problem(command.name, "out of memory");
  }
  return kTrouble;
}

std::string Overview() {
  std::string text =
      "Usage: zrq COMMAND [OPTIONS] ARCHIVE ...\n"
      "Lists, checks, reads, creates and extracts ZRQ archives.\n\nCommands:\n";
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    text.append("  ").append(kCommands[i].name);
    // Pads names to ten columns: a name of 7 letters gets 3 spaces. Names must stay shorter than
    // ten, as the subtraction is unsigned and would wrap for a longer one.
    text.append(10 - std::string_view(kCommands[i].name).size(), ' ');
    text.append(kCommands[i].summary).append("\n");
  }
  text.append("\n'zrq COMMAND --help' tells more of each; 'zrq --version' the version.\n");
  return text;
}

int Dispatch(const std::vector<std::string>& args) {
  if (args.empty()) {
    Problem("usage", "no command given (try 'zrq --help')");
    return kTrouble;
  }
  const std::string& first = args[0];
  if (AsksForHelp(first)) {
    Out(Overview());
    return kSuccess;
  }
  if (first == "--version") {
    Out("zrq " UNZRQ_VERSION "\n");
    return kSuccess;
  }
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    if (first == kCommands[i].name) {
      return RunCommand(kCommands[i], Args(args.begin() + 1, args.end()));
    }
  }
  Problem(first, "no such command (try 'zrq --help')");
  return kTrouble;
}

}  // namespace

// What standard output could not take is trouble, whatever the command made of it.
int Run(const std::vector<std::string>& args) {
  const int status = Dispatch(args);
  return FlushOrTell() ? status : kTrouble;
}

}  // namespace zrq
