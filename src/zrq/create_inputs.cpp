#include "zrq/create_inputs.h"

#include <algorithm>

#include "platform/platform.h"
#include "zrq/console.h"
#include "zrq/failure_text.h"
#include "zrq/member_names.h"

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
    text.resize(size + kListChunk);
    std::size_t done = 0;
    code = platform::Read(file, text.data() + size, kListChunk, done);
    text.resize(size + done);
    if (code != platform::kSuccess) return false;
    if (done == 0) return true;
  }
}

bool ReadList(const std::string& path, std::string& text) {
  platform::Code code = platform::kSuccess;
  if (path == "-") {
    const platform::File in = platform::StandardInput();
    if (in.IsOpen() && ReadAll(in, text, code)) return true;
    return Refused("standard input", FailureText(in.IsOpen() ? code : platform::kAccessDenied));
  }
  platform::File file;
  code = platform::OpenStream(path, file);
  if (code == platform::kSuccess) {
    const bool read = ReadAll(file, text, code);
    platform::Close(file);
    if (read) return true;
  }
  return Refused(path, FailureText(code));
}

class Gatherer {
 public:
  Gatherer(const Inputs& inputs, archive::ArchiveWriter& writer)
      : inputs_(inputs), writer_(writer) {}

  bool Take(const std::string& name) {
    const std::string refusal = NameRefusal(name);
    if (!refusal.empty()) return Refused(name, refusal);
    if (inputs_.recurse) {
      platform::PathKind kind = platform::PathKind::kMissing;
      const platform::Code code = platform::StatusOf(name, true, kind);
      if (code != platform::kSuccess) return Refused(name, FailureText(code));
      if (kind == platform::PathKind::kFolder) return TakeFolder(name);
    }
    // Whether it can be read, and is a file at all, tells its opening.
    if (!writer_.AddName(name)) return Refused(name, "the directory would pass 4 GiB");
    return true;
  }

  bool TakeList(const std::string& path) {
    std::string text;
    if (!ReadList(path, text)) return false;
    const char end = inputs_.null_separated ? '\0' : '\n';
    // The last name may or may not be ended.
    if (!text.empty() && text.back() == end) text.pop_back();
    if (text.empty()) return true;
    for (std::size_t start = 0;;) {
      const std::size_t stop = std::min(text.find(end, start), text.size());
      std::string name = text.substr(start, stop - start);
      // Lines made by Windows tools end in CR LF, wherever they are read.
      if (!inputs_.null_separated && !name.empty() && name.back() == '\r') name.pop_back();
      if (!Take(name)) return false;
      if (stop == text.size()) return true;
      start = stop + 1;
    }
  }

 private:
  // Its members are named below it, sorted by name, so that the same tree always gives
  // the same archive. Links are followed; one that leads back up makes names that grow
  // until they are refused as too long.
  bool TakeFolder(const std::string& folder) {
    std::vector<std::string> names;
    const platform::Code code = platform::ListFolder(folder, names);
    if (code != platform::kSuccess) return Refused(folder, FailureText(code));
    std::sort(names.begin(), names.end());
    std::string prefix = folder;
    while (prefix.size() > 1 && (prefix.back() == '/' || prefix.back() == '\\')) prefix.pop_back();
    prefix.push_back('/');
    for (const std::string& name : names) {
      if (IsTheArchive(prefix + name)) {
        Problem(prefix + name, "the archive itself, passed over");
      } else if (!Take(prefix + name)) {
        return false;
      }
    }
    return true;
  }

  bool IsTheArchive(const std::string& path) const {
    platform::FileIdentity identity;
    return inputs_.archive && platform::IdentifyPath(path, identity) == platform::kSuccess &&
           identity == *inputs_.archive;
  }

  const Inputs& inputs_;
  archive::ArchiveWriter& writer_;
};

}  // namespace

bool GatherNames(const Inputs& inputs, archive::ArchiveWriter& writer) {
  Gatherer gatherer(inputs, writer);
  for (const Source& source : inputs.sources) {
    const bool taken =
        source.kind == Source::kList ? gatherer.TakeList(source.text) : gatherer.Take(source.text);
    if (!taken) return false;
  }
  return true;
}

}  // namespace zrq
