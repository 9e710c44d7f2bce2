#include "zrq/commands.h"

#include <cstdint>

namespace zrq {
namespace {

constexpr OptionSpec kListOptions[] = {{"--json", 0, "json", false}};
constexpr OptionSpec kCheckOptions[] = {{"--here", 0, "here", false}, {"--json", 0, "json", false}};
constexpr OptionSpec kCreateOptions[] = {
    {"-r", 'r', "recursive", false},
    {"-T", 'T', "files-from", true, true},
    {"--null", 0, "null", false},
    {"--quiet", 0, "quiet", false},
};
constexpr OptionSpec kExtractOptions[] = {
    {"-C", 'C', "directory", true},
    {"--overwrite", 0, "overwrite", false, false, 1},
    {"--skip-existing", 0, "skip-existing", false, false, 1},
    {"-v", 'v', "verbose", false},
    {"--quiet", 0, "quiet", false},
};

}  // namespace

const Command kCommands[] = {
    {"list",
     "list the members of an archive",
     "Usage: zrq list [--json] ARCHIVE ('-': standard input)\n"
     "One line per member in directory order: size, offset, name.\n"
     "  --json  one JSON object per member and line, with the name's bytes in name_hex\n",
     {kListOptions, 1, 1},
     List},
    {"check",
     "tell what unzrq would do with an archive",
     "Usage: zrq check [--here] [--json] ARCHIVE [FOLDER]\n"
     "What a run of unzrq would write, skip and replace, and where it would stop;\n"
     "without a folder, in an empty one.\n"
     "  --here  in the current folder, where unzrq writes\n"
     "  FOLDER  in that folder instead\n"
     "  --json  one JSON object per member and line, then a summary\n",
     {kCheckOptions, 1, 2},
     Check},
    {"cat",
     "write members' bytes to standard output",
     "Usage: zrq cat ARCHIVE MEMBER...\n"
     "The members' bytes, in the order given; of several of one name, the last.\n",
     {{}, 2, SIZE_MAX},
     Cat},
    {"create",
     "make an archive of files",
     "Usage: zrq create [-r] [-T LIST [--null]] [--quiet] ARCHIVE [FILE...]\n"
     "Packs the files, in the order given, into ARCHIVE ('-': standard output), each named\n"
     "as given.\n"
     "  -r, --recursive        a folder stands for all it holds, sorted by name\n"
     "  -T, --files-from LIST  the names in LIST, one a line ('-': standard input)\n"
     "      --null             names in lists end with a 0 byte instead\n"
     "      --quiet            no progress line\n",
     {kCreateOptions, 1, SIZE_MAX},
     Create},
    {"extract",
     "unpack an archive into a folder",
     "Usage: zrq extract [-C DIR] [--overwrite | --skip-existing] [-v] [--quiet] ARCHIVE "
     "[MEMBER...]\n"
     "Unpacks all members, or those named, into DIR (the current folder by default).\n"
     "  -C, --directory DIR  where to unpack; missing folders are made\n"
     "      --overwrite      replace files that exist\n"
     "      --skip-existing  leave files that exist as they are\n"
     "  -v, --verbose        one line per member\n"
     "      --quiet          no progress line\n",
     {kExtractOptions, 1, SIZE_MAX},
     Extract},
};
const std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

}  // namespace zrq
