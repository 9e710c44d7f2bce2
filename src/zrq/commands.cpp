#include "zrq/commands.h"

namespace zrq {

const Command kCommands[] = {
    {"list", "list the members of an archive", "Usage: zrq list [--json] ARCHIVE\n", List},
    {"check", "tell what unzrq would do with an archive",
     "Usage: zrq check [--here | FOLDER] ARCHIVE\n", Check},
    {"cat", "write members' bytes to standard output", "Usage: zrq cat ARCHIVE MEMBER...\n", Cat},
    {"create", "make an archive of files",
     "Usage: zrq create [-r] [-T LIST [--null]] [--quiet] ARCHIVE [FILE...]\n"
     "Packs the files, in the order given, into ARCHIVE, each named as given.\n"
     "  -r        a folder stands for all it holds, sorted by name\n"
     "  -T LIST   the names in LIST, one a line ('-': standard input)\n"
     "  --null    names in lists end with a 0 byte instead\n"
     "  --quiet   no progress line\n",
     Create},
    {"extract", "unpack an archive into a folder",
     "Usage: zrq extract [-C DIR] [--overwrite | --skip-existing] [-v] [--quiet] ARCHIVE "
     "[MEMBER...]\n"
     "Unpacks all members, or those named, into DIR (the current folder by default).\n"
     "  -C DIR            where to unpack; missing folders are made\n"
     "  --overwrite       replace files that exist\n"
     "  --skip-existing   leave files that exist as they are\n"
     "  -v                one line per member\n"
     "  --quiet           no progress line\n",
     Extract},
};
const std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

}  // namespace zrq
