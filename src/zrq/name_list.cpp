/*
 * Reads a whole list into memory, from a path or standard input, and splits it into names. ReadAll
 * fills the text, ReadList picks the source and tells failures, and ReadNameList splits; a failed
 * read adds no names.
 */
#include "zrq/name_list.h"

#include <algorithm>

#include "archive/failure_text.h"
#include "platform/platform.h"
#include "zrq/console.h"

namespace zrq {
namespace {

constexpr std::size_t kListChunk = 64 * 1024;

bool Refused(const std::string& name, const std::string& why) {
  Problem(name, why);
  return false;
}

bool ReadAll(platform::File file, std::string& text, platform::Code& code) {
  for (;;) {
    const std::size_t size = text.size();
    // Grows the text by a chunk to read into, then trims it to what arrived, so short reads leave
    // no gap of zero bytes.
    text.resize(size + kListChunk);
    std::size_t done = 0;
    code = platform::Read(file, text.data() + size, kListChunk, done);
    text.resize(size + done);
    if (code != platform::kSuccess) return false;
    // Success with no bytes is the end of the input.
    if (done == 0) return true;
  }
}

bool ReadList(const std::string& path, std::string& text) {
  platform::Code code = platform::kSuccess;
  if (path == "-") {
    const platform::File in = platform::StandardInput();
    // A closed standard input has no code of its own, so it is told as access denied.
    if (in.IsOpen() && ReadAll(in, text, code)) return true;
    return Refused("standard input",
                   archive::FailureText(in.IsOpen() ? code : platform::kAccessDenied));
  }
  platform::File file;
  code = platform::OpenStream(path, file);
  if (code == platform::kSuccess) {
    const bool read = ReadAll(file, text, code);
    // Closed before the result is looked at, so a failed read leaves no file open.
    platform::Close(file);
    if (read) return true;
  }
  return Refused(path, archive::FailureText(code));
}

}  // namespace

bool ReadNameList(const std::string& path, bool null_separated, std::vector<std::string>& names) {
  std::string text;
  if (!ReadList(path, text)) return false;
  const char end = null_separated ? '\0' : '\n';
  // The last name may or may not be ended.
  if (!text.empty() && text.back() == end) text.pop_back();
  // An empty list, or one holding a single end mark, adds nothing.
  if (text.empty()) return true;
  for (std::size_t start = 0;;) {
    // The last name has no end mark, and min turns npos into the text's end. "a\n\nb\n" has lost
    // its final mark by now and gives "a", an empty name and "b".
    const std::size_t stop = std::min(text.find(end, start), text.size());
    std::string name = text.substr(start, stop - start);
    // Lines made by Windows tools end in CR LF, wherever they are read.
    if (!null_separated && !name.empty() && name.back() == '\r') name.pop_back();
    names.push_back(std::move(name));
    if (stop == text.size()) return true;
    start = stop + 1;
  }
}

}  // namespace zrq
