#include "zrq/options.h"

#include <algorithm>

#include "zrq/console.h"
#include "zrq/shown_name.h"

namespace zrq {

bool Options::Has(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

bool ParseOptions(const char* command, const Args& args, std::initializer_list<const char*> known,
                  std::size_t least, std::size_t most, Options& options) {
  const std::string hint = std::string(" (try 'zrq ") + command + " --help')";
  bool only_operands = false;
  for (const std::string& arg : args) {
    if (only_operands || arg.size() < 2 || arg[0] != '-') {
      options.operands.push_back(arg);
    } else if (arg == "--") {
      only_operands = true;
    } else if (std::find(known.begin(), known.end(), arg) != known.end()) {
      if (!options.Has(arg)) options.flags.push_back(arg);
    } else {
      Problem(command, "unknown option '" + Shown(arg) + "'" + hint);
      return false;
    }
  }
  if (options.operands.size() < least) {
    Problem(command, "too few operands" + hint);
    return false;
  }
  if (options.operands.size() > most) {
    Problem(command, "too many operands" + hint);
    return false;
  }
  return true;
}

}  // namespace zrq
