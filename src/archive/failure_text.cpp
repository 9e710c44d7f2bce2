/*
 * Looks a code up in a small table from the top and falls back to the number itself, so a code the
 * table lacks still gets a text: 5 gives "permission denied", 7 gives "error 7".
 */
#include "archive/failure_text.h"

namespace archive {
namespace {

struct CodeText {
  platform::Code code;
  const char* text;
};

// Two codes may share a text, as 101 and 112 do; of two entries with one code, only the first
// would be found.
constexpr CodeText kTexts[] = {
    {1, "the system refused to close the file"},
    {2, "no such file"},
    {3, "no such folder"},
    {4, "too many open files"},
    {5, "permission denied"},
    {6, "bad file handle"},
    {8, "out of memory"},
    {19, "read-only file system"},
    {31, "the device does not work"},
    {32, "the file is in use by another program"},
    {50, "not supported"},
    {87, "invalid argument"},
    {100, "unexpected end of file"},
    {101, "disk full"},
    {105, "no standard output"},
    {109, "broken pipe"},
    {112, "disk full"},
    {123, "invalid name"},
    {131, "seek outside the file"},
    {206, "name too long"},
    {223, "file too large"},
    {267, "not a folder"},
    {336, "a folder, not a file"},
    {1117, "input/output error"},
    {1921, "too many levels of symbolic links"},
};

}  // namespace

std::string FailureText(platform::Code code) {
  for (const CodeText& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  return "error " + std::to_string(code);
}

}  // namespace archive
