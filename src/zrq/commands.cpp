#include "zrq/commands.h"

namespace zrq {

const Command kCommands[] = {
    {"list", "list the members of an archive",
     "Usage: zrq list [--json] ARCHIVE\n"
     "One line per member in directory order: size, offset, name.\n"
     "  --json  one JSON object per member and line, with the name's bytes in name_hex\n",
     List},
    {"check", "tell what unzrq would do with an archive",
     "Usage: zrq check [--here] ARCHIVE [FOLDER]\n"
     "What a run of unzrq would write, skip and replace, and where it would stop.\n"
     "  --here  look at the current folder too, where unzrq writes\n"
     "  FOLDER  look at that folder instead\n",
     Check},
    {"cat", "write members' bytes to standard output",
     "Usage: zrq cat ARCHIVE MEMBER...\n"
     "The members' bytes, in the order given; of several of one name, the last.\n",
     Cat},
    {"create", "make an archive of files", "Usage: zrq create ARCHIVE FILE...\n", Create},
    {"extract", "unpack an archive into a folder",
     "Usage: zrq extract [-C DIR] ARCHIVE [MEMBER...]\n", Extract},
};
const std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

}  // namespace zrq
