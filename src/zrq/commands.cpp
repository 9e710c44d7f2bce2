#include "zrq/commands.h"

namespace zrq {

const Command kCommands[] = {
    {"list", "list the members of an archive", "Usage: zrq list [--json] ARCHIVE\n", List},
    {"check", "tell what unzrq would do with an archive",
     "Usage: zrq check [--here | FOLDER] ARCHIVE\n", Check},
    {"cat", "write members' bytes to standard output", "Usage: zrq cat ARCHIVE MEMBER...\n", Cat},
    {"create", "make an archive of files", "Usage: zrq create ARCHIVE FILE...\n", Create},
    {"extract", "unpack an archive into a folder",
     "Usage: zrq extract [-C DIR] ARCHIVE [MEMBER...]\n", Extract},
};
const std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

}  // namespace zrq
