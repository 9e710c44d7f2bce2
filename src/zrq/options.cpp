/*
 * Parses a command's arguments against its Grammar into Options, and holds checks that commands
 * share. Parser walks the arguments once: Long and Cluster recognise an option, Take finds its
 * value, and Set checks it against those already given before recording it. The first error is
 * told and ends the parse, leaving in Options what was recorded until then.
 */
#include "zrq/options.h"

#include <string>

#include "archive/failure_text.h"
#include "platform/platform.h"
#include "zrq/console.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(Shown(text)).push_back('\'');
  return quoted;
}

class Parser {
 public:
  // Keeps references only, so all but the parser itself must outlive Run.
  Parser(const char* command, const Grammar& grammar, const Args& args, Options& options)
      : command_(command), grammar_(grammar), args_(args), options_(options) {}

  bool Run() {
    bool only_operands = false;
    // No step in the loop header: next_ moves here and again in Take, when an option uses up the
    // following argument. Help ends the walk, so arguments after it are not checked.
    for (next_ = 0; next_ < args_.size() && !options_.help;) {
      const std::string& arg = args_[next_++];
      // A lone "-" is an operand, and so is an empty argument. The size test also guards arg[1]
      // below.
      if (only_operands || arg.size() < 2 || arg[0] != '-') {
        // Operands go into both lists: given keeps their order among the options, operands serves
        // counting and indexing.
        options_.given.push_back({nullptr, arg});
        options_.operands.push_back(arg);
      } else if (arg == "--") {
        only_operands = true;
      } else if (!(arg[1] == '-' ? Long(arg) : Cluster(arg))) {
        return false;
      }
    }
    // Comes before the operand counts, so that asking for help works without operands.
    if (options_.help) return true;
    if (options_.operands.size() < grammar_.least) return Fail("too few operands");
    if (options_.operands.size() > grammar_.most) return Fail("too many operands");
    return true;
  }

 private:
  bool Fail(const std::string& problem) {
    UsageProblem(command_, problem);
    return false;
  }

  // "--name" or "--name=value".
  bool Long(const std::string& arg) {
    const std::size_t equals = arg.find('=');
    // For "--name=value" equals is 6 and the count 4, giving "name". Without '=' equals is npos,
    // and the count is still large enough to take the rest.
    const std::string_view name = std::string_view(arg).substr(2, equals - 2);
    const std::string spelled = arg.substr(0, equals);
    if (name == "help") return Help(equals == std::string::npos, spelled);
    for (const OptionSpec& option : grammar_.options) {
      if (option.long_name == nullptr || name != option.long_name) continue;
      if (equals == std::string::npos) return Take(option, spelled);
      if (!option.takes_value) return Fail("option " + Quoted(spelled) + " takes no value");
      return Set(option, arg.substr(equals + 1));
    }
    return Fail("unknown option " + Quoted(spelled));
  }

  // "-abc": each letter an option, until one that takes the rest, or the next argument,
  // as its value.
  bool Cluster(const std::string& arg) {
    for (std::size_t i = 1; i < arg.size(); ++i) {
      const std::string spelled{'-', arg[i]};
      if (arg[i] == 'h') return Help(true, spelled);
      const OptionSpec* found = nullptr;
      for (const OptionSpec& option : grammar_.options) {
        if (option.letter != 0 && option.letter == arg[i]) found = &option;
      }
      if (found == nullptr) return Fail("unknown option " + Quoted(spelled));
      // The rest of the cluster is the value as it stands: if b takes one, "-abfoo" sets a, then b
      // to "foo". An '=' there would be part of the value.
      if (found->takes_value && i + 1 < arg.size()) return Set(*found, arg.substr(i + 1));
      // An option that takes a value gets here only as the last letter, so Take may use the next
      // argument.
      if (!Take(*found, spelled)) return false;
      if (found->takes_value) return true;
    }
    return true;
  }

  bool Help(bool alone, const std::string& spelled) {
    if (!alone) return Fail("option " + Quoted(spelled) + " takes no value");
    options_.help = true;
    return true;
  }

  // The option as its own argument: its value, if it takes one, is the next.
  bool Take(const OptionSpec& option, const std::string& spelled) {
    if (!option.takes_value) return Set(option, std::string());
    // The next argument is taken even if it begins with '-'.
    if (next_ == args_.size()) return Fail("option " + Quoted(spelled) + " needs a value");
    return Set(option, args_[next_++]);
  }

  bool Set(const OptionSpec& option, const std::string& value) {
    for (const Options::Given& given : options_.given) {
      if (given.option == nullptr) continue;
      // Options with the same nonzero excludes number form a group, of which one may be given.
      if (option.excludes != 0 && given.option->excludes == option.excludes &&
          given.option != &option) {
        return Fail("options " + Quoted(given.option->key) + " and " + Quoted(option.key) +
                    " exclude each other");
      }
      // An option that adds may be repeated, and each value is kept in order.
      if (given.option != &option || option.adds) continue;
      if (given.value != value) {
        return Fail("option " + Quoted(option.key) + " given twice, as " + Quoted(given.value) +
                    " and as " + Quoted(value));
      }
      // The same value again is accepted but not recorded twice.
      return true;
    }
    // Stores the address of the grammar's entry, so the grammar must outlive the options.
    options_.given.push_back({&option, value});
    return true;
  }

  const char* command_;
  const Grammar& grammar_;
  const Args& args_;
  Options& options_;
  std::size_t next_ = 0;
};

}  // namespace

bool Options::Has(std::string_view key) const {
  return Value(key) != nullptr;
}

const std::string* Options::Value(std::string_view key) const {
  // Returns the first match, so for an option that adds, the later values must be read from given.
  // The pointer is good until given changes.
  for (const Given& item : given) {
    if (item.option != nullptr && key == item.option->key) return &item.value;
  }
  return nullptr;
}

bool ParseOptions(const char* command, const Grammar& grammar, const Args& args, Options& options) {
  return Parser(command, grammar, args, options).Run();
}

void UsageProblem(std::string_view command, std::string_view problem) {
  Problem(command, std::string(problem) + " (try 'zrq " + std::string(command) + " --help')");
}

bool ReadFolderOption(const Options& options, std::string_view command, std::string& folder) {
  const std::string* value = options.Value("-C");
  // Without -C the caller's folder stays as it was, and that is a success.
  if (value == nullptr) return true;
  if (value->empty()) {
    UsageProblem(command, "option '-C' names no folder: its value is empty");
    return false;
  }
  folder = *value;
  return true;
}

bool IsFolderOperand(const std::string& folder) {
  platform::PathKind kind = platform::PathKind::kMissing;
  const platform::Code code = platform::StatusOf(folder, true, kind);
  if (code == platform::kSuccess && kind == platform::PathKind::kFolder) return true;
  // A failure code is told first, since kind says something only when the status call succeeded.
  Problem(folder, code != platform::kSuccess             ? archive::FailureText(code)
                  : kind == platform::PathKind::kMissing ? "no such folder"
                                                         : "not a folder");
  return false;
}

}  // namespace zrq
