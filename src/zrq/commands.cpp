/*
 * Holds the table that ties each zrq command name to its summary, usage text, option rows, operand
 * limits and handler. The option tables come first because the command rows refer to them; all of
 * it is constant data. An option is described twice, as a row and in the usage text, so a change
 * to one has to be made in the other. The handlers ask for an option by the first string of its
 * row, as Check does with "--json" and Cat with "-T", so that string cannot be changed here alone.
 */
#include "zrq/commands.h"

#include <cstdint>

namespace zrq {
namespace {

// The first true or false in a row agrees with the usage text on whether the option takes a value:
// true for -T LIST and --exclude PATTERN, false for --json and --null. The second true stands on
// -T and --exclude, the latter told as repeatable in the usage text.
constexpr OptionSpec kListOptions[] = {
    {"--json", 0, "json", false},
    {"-T", 'T', "files-from", true, true},
    {"--null", 0, "null", false},
    {"--exclude", 0, "exclude", true, true},
};
// The rows of list without --json, as cat writes raw bytes and has no lines to format.
constexpr OptionSpec kCatOptions[] = {
    {"-T", 'T', "files-from", true, true},
    {"--null", 0, "null", false},
    {"--exclude", 0, "exclude", true, true},
};
// No -T or --exclude here: check follows a run over the whole archive, not over chosen members.
constexpr OptionSpec kCheckOptions[] = {
    {"--here", 0, "here", false},
    {"--json", 0, "json", false},
    {"--replace-ok", 0, "replace-ok", false},
};
// The --portable and --skip-refused rows change what happens to an input file that is refused; for
// add, which has the same rows, they end up in MeetsNoKept and WriteUpdated.
constexpr OptionSpec kCreateOptions[] = {
    {"-r", 'r', "recursive", false},      {"-T", 'T', "files-from", true, true},
    {"--null", 0, "null", false},         {"--exclude", 0, "exclude", true, true},
    {"--portable", 0, "portable", false}, {"--skip-refused", 0, "skip-refused", false},
    {"--quiet", 0, "quiet", false},
};
// The closing 1 is shared by --overwrite and --skip-existing alone, the two that the usage text
// writes as alternatives. An option that must not be mixed with them belongs under the same
// number.
constexpr OptionSpec kExtractOptions[] = {
    {"-C", 'C', "directory", true},
    {"--overwrite", 0, "overwrite", false, false, 1},
    {"--skip-existing", 0, "skip-existing", false, false, 1},
    {"-v", 'v', "verbose", false},
    {"-T", 'T', "files-from", true, true},
    {"--null", 0, "null", false},
    {"--exclude", 0, "exclude", true, true},
    {"--quiet", 0, "quiet", false},
    {"-j", 'j', "jobs", true},
};

// Row for row the same as kCreateOptions, and the usage text of add says only that the options are
// create's. An option added to one table therefore needs adding to the other, or that sentence
// stops being true.
constexpr OptionSpec kAddOptions[] = {
    {"-r", 'r', "recursive", false},      {"-T", 'T', "files-from", true, true},
    {"--null", 0, "null", false},         {"--exclude", 0, "exclude", true, true},
    {"--portable", 0, "portable", false}, {"--skip-refused", 0, "skip-refused", false},
    {"--quiet", 0, "quiet", false},
};
// There is no --exclude here, unlike in the other commands that take MEMBER operands, so a pattern
// can only choose what is removed and not spare part of it.
constexpr OptionSpec kDeleteOptions[] = {
    {"-T", 'T', "files-from", true, true},
    {"--null", 0, "null", false},
    {"--quiet", 0, "quiet", false},
};
// Shares -C with extract, since diff compares with the files extract would write in that folder,
// but has none of the options that say how files are written.
constexpr OptionSpec kDiffOptions[] = {
    {"-C", 'C', "directory", true},
    {"-T", 'T', "files-from", true, true},
    {"--null", 0, "null", false},
    {"--exclude", 0, "exclude", true, true},
};

}  // namespace

// In each row the braces hold the option table and the least and greatest number of operands, with
// SIZE_MAX where the usage text sets no upper end. The least is 1, the archive, even where a
// MEMBER or FILE is needed too, because names may come from -T; Cat and Add test for that
// themselves. Check and Cat read operands[0] without a test, so they rely on that 1. Neighbouring
// string literals join into one text: each line needs its own newline, and a comma lost between
// summary and usage would merge the two.
const Command kCommands[] = {
    {"list",
     "list the members of an archive",
     "Usage: zrq list [--json] [-T LIST [--null]] [--exclude PATTERN] ARCHIVE [MEMBER...]\n"
     "One line per member in directory order: size, offset, name; of all members, or of\n"
     "those a MEMBER names, holds as a folder or matches as a pattern (* ? [...]; '*'\n"
     "matches '/' too). ARCHIVE '-' is standard input.\n"
     "      --json               one JSON object per member and line, with the name's bytes\n"
     "                           in name_hex\n"
     "  -T, --files-from LIST    MEMBERs from LIST, one a line ('-': standard input)\n"
     "      --null               names in lists end with a 0 byte instead\n"
     "      --exclude PATTERN    leave out the members it names or matches (repeatable)\n",
     {kListOptions, 1, SIZE_MAX},
     List},
    {"check",
     "tell what unzrq would do with an archive",
     "Usage: zrq check [--here] [--json] [--replace-ok] ARCHIVE [FOLDER]\n"
     "What a run of unzrq would write, skip and replace, and where it would stop;\n"
     "without a folder, in an empty one. Status 1 when the run would not write every\n"
     "member whole, or would replace a file that is there.\n"
     "  --here        in the current folder, where unzrq writes\n"
     "  FOLDER        in that folder instead\n"
     "  --json        one JSON object per member and line, then a summary\n"
     "  --replace-ok  replacing the files there is wanted: no reason for status 1\n",
     {kCheckOptions, 1, 2},
     Check},
    {"cat",
     "write members' bytes to standard output",
     "Usage: zrq cat [-T LIST [--null]] [--exclude PATTERN] ARCHIVE MEMBER...\n"
     "The members' bytes, in the order given; of several of one name, the last. A MEMBER\n"
     "that no member has as its name may be a folder or a pattern (* ? [...]): each member\n"
     "it takes, in archive order.\n"
     "  -T, --files-from LIST  MEMBERs from LIST, one a line ('-': standard input)\n"
     "      --null             names in lists end with a 0 byte instead\n"
     "      --exclude PATTERN  leave out the members it names or matches (repeatable)\n",
     {kCatOptions, 1, SIZE_MAX},
     Cat},
    {"create",
     "make an archive of files",
     "Usage: zrq create [-r] [-T LIST [--null]] [--exclude PATTERN] [--portable]\n"
     "                  [--skip-refused] [--quiet] ARCHIVE [FILE...]\n"
     "Packs the files, in the order given, into ARCHIVE ('-': standard output), each named\n"
     "as given.\n"
     "  -r, --recursive        a folder stands for all it holds, sorted by name\n"
     "  -T, --files-from LIST  the names in LIST, one a line ('-': standard input)\n"
     "      --null             names in lists end with a 0 byte instead\n"
     "      --exclude PATTERN  leave out the files it names or matches (repeatable)\n"
     "      --portable         refuse, not only note, what unzrq on the other system would\n"
     "                         do otherwise (skip, fail on, rename, or write as one file)\n"
     "      --skip-refused     leave out the files refused, write the rest (status 1)\n"
     "      --quiet            no progress line\n",
     {kCreateOptions, 1, SIZE_MAX},
     Create},
    {"extract",
     "unpack an archive into a folder",
     "Usage: zrq extract [-C DIR] [--overwrite | --skip-existing] [-v] [-T LIST [--null]]\n"
     "                   [--exclude PATTERN] [--quiet] [-j N] ARCHIVE [MEMBER...]\n"
     "Unpacks all members, or those a MEMBER names, holds as a folder or matches as a\n"
     "pattern (* ? [...]; '*' matches '/' too), into DIR (the current folder by default).\n"
     "  -C, --directory DIR    where to unpack: a folder that is there; the folders of the\n"
     "                         members' names are made in it\n"
     "      --overwrite        replace files that exist\n"
     "      --skip-existing    leave files that exist as they are\n"
     "  -v, --verbose          one line per member\n"
     "  -T, --files-from LIST  MEMBERs from LIST, one a line ('-': standard input)\n"
     "      --null             names in lists end with a 0 byte instead\n"
     "      --exclude PATTERN  leave out the members it names or matches (repeatable)\n"
     "      --quiet            no progress line\n"
     "  -j, --jobs N           files made by N workers at once (1 to 64, 2 by default);\n"
     "                         -j 1 makes them one after another\n",
     {kExtractOptions, 1, SIZE_MAX},
     Extract},
    {"add",
     "add files to an archive in its place",
     "Usage: zrq add [-r] [-T LIST [--null]] [--exclude PATTERN] [--portable]\n"
     "               [--skip-refused] [--quiet] ARCHIVE FILE...\n"
     "Adds the files after the members of ARCHIVE, each named as given; an added name takes\n"
     "the place of the members whose names reach the same file. A new archive is written\n"
     "beside the old one and renamed over it once complete: on any failure the old one\n"
     "stays as it was. The options are create's.\n",
     {kAddOptions, 1, SIZE_MAX},
     Add},
    {"delete",
     "remove members from an archive in its place",
     "Usage: zrq delete [-T LIST [--null]] [--quiet] ARCHIVE MEMBER...\n"
     "Removes the members a MEMBER names, holds as a folder or matches as a pattern\n"
     "(* ? [...]). A new archive is written beside the old one and renamed over it once\n"
     "complete: on any failure the old one stays as it was.\n"
     "  -T, --files-from LIST  MEMBERs from LIST, one a line ('-': standard input)\n"
     "      --null             names in lists end with a 0 byte instead\n"
     "      --quiet            no progress line\n",
     {kDeleteOptions, 1, SIZE_MAX},
     Delete},
    {"test",
     "read archives whole and tell whether each is intact",
     "Usage: zrq test ARCHIVE...\n"
     "Reads each archive ('-': standard input) to its end, header, directory and every\n"
     "member's data, and tells it in one line: intact, with its members and bytes, or what\n"
     "is wrong: no ZRQ archive, the directory or a member cut short, bytes after the last\n"
     "member. The format holds no checksum: zrq diff finds a changed byte.\n",
     {{}, 1, SIZE_MAX},
     Test},
    {"diff",
     "compare members with the files they would be written to",
     "Usage: zrq diff [-C DIR] [-T LIST [--null]] [--exclude PATTERN] ARCHIVE [MEMBER...]\n"
     "Compares each member, or those asked for, byte for byte with the file its name reaches\n"
     "in DIR (the current folder by default), as zrq extract would write it there: one line\n"
     "for each that differs, is missing or is not a plain file there.\n"
     "  -C, --directory DIR    the folder to compare with; it must be there\n"
     "  -T, --files-from LIST  MEMBERs from LIST, one a line ('-': standard input)\n"
     "      --null             names in lists end with a 0 byte instead\n"
     "      --exclude PATTERN  leave out the members it names or matches (repeatable)\n",
     {kDiffOptions, 1, SIZE_MAX},
     Diff},
};
// Taken from the array itself, so a new row is counted without a change here; with the nine rows
// above it is 9.
const std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

}  // namespace zrq
