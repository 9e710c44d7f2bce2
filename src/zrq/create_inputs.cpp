#include "zrq/create_inputs.h"

#include <algorithm>
#include <numeric>

#include "archive/name_refusals.h"
#include "platform/platform.h"
#include "zrq/console.h"
#include "zrq/failure_text.h"
#include "zrq/shown_name.h"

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
  Gatherer(const Inputs& inputs, std::vector<std::string>& names, std::vector<bool>& in_a_folder)
      : inputs_(inputs), names_(names), in_a_folder_(in_a_folder) {}

  bool AllTaken() const { return all_taken_; }

  // A folder under -r is no member, so its name is never one.
  // `plain`: the folder's listing tells that it is a plain file.
  void Take(const std::string& name, bool in_a_folder = false, bool plain = false) {
    platform::Code code = platform::kSuccess;
    if (inputs_.recurse && !plain) {
      platform::PathKind kind = platform::PathKind::kMissing;
      code = platform::StatusOf(name, true, kind);
      if (code == platform::kSuccess && kind == platform::PathKind::kFolder) {
        return TakeFolder(name);
      }
    }
    std::string refusal = archive::NameRefusal(name);
    if (refusal.empty() && code != platform::kSuccess) refusal = FailureText(code);
    // Whether it can be read, and is a file at all, tells its opening.
    if (refusal.empty()) {
      names_.push_back(name);
      in_a_folder_.push_back(in_a_folder);
      return;
    }
    Refuse(name, refusal);
  }

  void TakeList(const std::string& path) {
    std::string text;
    if (!ReadList(path, text)) {
      all_taken_ = false;
      return;
    }
    const char end = inputs_.null_separated ? '\0' : '\n';
    // The last name may or may not be ended.
    if (!text.empty() && text.back() == end) text.pop_back();
    if (text.empty()) return;
    for (std::size_t start = 0;;) {
      const std::size_t stop = std::min(text.find(end, start), text.size());
      std::string name = text.substr(start, stop - start);
      // Lines made by Windows tools end in CR LF, wherever they are read.
      if (!inputs_.null_separated && !name.empty() && name.back() == '\r') name.pop_back();
      Take(name);
      if (stop == text.size()) return;
      start = stop + 1;
    }
  }

 private:
  void Refuse(const std::string& name, const std::string& why) {
    Problem(name, why);
    all_taken_ = false;
  }

  // Its members are named below it, sorted by name, so that the same tree always gives
  // the same archive. Links are followed, but never back into a folder on the way there,
  // whose names would grow without end.
  void TakeFolder(const std::string& folder) {
    platform::FileIdentity identity;
    platform::Code code = platform::IdentifyPath(folder, identity);
    if (code == platform::kSuccess &&
        std::find(on_the_way_.begin(), on_the_way_.end(), identity) != on_the_way_.end()) {
      return Refuse(folder, "a link back to a folder that holds it");
    }
    std::vector<std::string> names;
    std::vector<bool> plain;
    if (code == platform::kSuccess) code = platform::ListFolder(folder, names, &plain);
    if (code != platform::kSuccess) return Refuse(folder, FailureText(code));
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&names](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    std::string prefix = folder;
    while (prefix.size() > 1 && (prefix.back() == '/' || prefix.back() == '\\')) prefix.pop_back();
    prefix.push_back('/');
    on_the_way_.push_back(identity);
    for (const std::size_t i : order) Take(prefix + names[i], true, plain[i]);
    on_the_way_.pop_back();
  }

  const Inputs& inputs_;
  std::vector<std::string>& names_;
  std::vector<bool>& in_a_folder_;
  std::vector<platform::FileIdentity> on_the_way_;  // the folders being taken
  bool all_taken_ = true;
};

std::string ClashText(const archive::Clash& clash, const std::string& earlier,
                      const std::string& name) {
  const std::string to = std::string(" to ") + clash.system->name;
  switch (clash.kind) {
    case archive::Clash::kFolderOfEarlier:
      return "the folder of " + Shown(earlier) + to;
    case archive::Clash::kThroughEarlier:
      return "in a folder that is the file " + Shown(earlier) + to;
    default:
      return earlier == name ? "given twice" : "the same file as " + Shown(earlier) + to;
  }
}

}  // namespace

bool GatherNames(const Inputs& inputs, std::vector<std::string>& names,
                 std::vector<bool>& in_a_folder) {
  Gatherer gatherer(inputs, names, in_a_folder);
  for (const Source& source : inputs.sources) {
    if (source.kind == Source::kList) {
      gatherer.TakeList(source.text);
    } else {
      gatherer.Take(source.text);
    }
  }
  bool all_taken = gatherer.AllTaken();
  const std::vector<archive::Clash> clashes = archive::Clashes(names);
  std::size_t kept = 0;
  std::vector<std::size_t> kept_at(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const archive::Clash& clash = clashes[i];
    if (clash.earlier == clash.kNone) {
      kept_at[i] = kept;
      if (kept != i) {
        names[kept] = std::move(names[i]);
        in_a_folder[kept] = in_a_folder[i];
      }
      ++kept;
    } else {
      Problem(names[i], ClashText(clash, names[kept_at[clash.earlier]], names[i]));
      all_taken = false;
    }
  }
  names.resize(kept);
  in_a_folder.resize(kept);
  return all_taken;
}

}  // namespace zrq
