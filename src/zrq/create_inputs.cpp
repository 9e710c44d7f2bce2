/*
 * Turns the command line into an ordered list of member names. ReadInputs sorts operands and
 * options into a request; GatherNames has a Gatherer take each source in order, with Take and
 * TakeFolder calling each other to walk folders under -r, and then removes names that clash with
 * earlier ones. The names and their in_a_folder marks are filled and shortened together, so one
 * index serves both. A refusal does not stop the work: it is told, the name is left out, and the
 * result turns false, which leaves the caller to decide whether to go on.
 */
#include "zrq/create_inputs.h"

#include <algorithm>
#include <numeric>

#include "archive/failure_text.h"
#include "archive/member_patterns.h"
#include "archive/name_refusals.h"
#include "platform/platform.h"
#include "zrq/console.h"
#include "zrq/name_list.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

class Gatherer {
 public:
  Gatherer(const Inputs& inputs, std::vector<std::string>& names, std::vector<bool>& in_a_folder)
      : inputs_(inputs),
        names_(names),
        in_a_folder_(in_a_folder),
        excluded_(inputs.excluded, archive::ThisSystem()) {}

  bool AllTaken() const { return all_taken_; }
  // The folders met that hold nothing: an archive keeps files only.
  std::size_t EmptyFolders() const { return empty_folders_; }

  // A folder under -r is no member, so its name is never one.
  // `plain`: the folder's listing tells that it is a plain file.
  void Take(const std::string& name, bool in_a_folder = false, bool plain = false) {
    // Tested before the file system is asked, so an excluded folder is never listed, and an
    // excluded name that does not exist is no problem.
    if (!excluded_.Empty() && excluded_.Selects(name)) return;
    platform::Code code = platform::kSuccess;
    if (inputs_.recurse && !plain) {
      platform::PathKind kind = platform::PathKind::kMissing;
      code = platform::StatusOf(name, true, kind);
      if (code == platform::kSuccess && kind == platform::PathKind::kFolder) {
        return TakeFolder(name);
      }
      // A link to nothing holds no bytes; named outright, it is refused as missing.
      if (code == platform::kSuccess && kind == platform::PathKind::kMissing && in_a_folder) {
        Problem(name, "a link that leads nowhere, passed over");
        return;
      }
    }
    std::string refusal = archive::NameRefusal(name, inputs_.portable);
    if (refusal.empty() && code != platform::kSuccess) refusal = archive::FailureText(code);
    if (refusal.empty() && !inputs_.portable) {
      const std::string note = archive::ElsewhereNote(name);
      if (!note.empty()) Problem(name, note);
    }
    // Whether it can be read, and is a file at all, tells its opening.
    if (refusal.empty()) {
      names_.push_back(name);
      in_a_folder_.push_back(in_a_folder);
      return;
    }
    Refuse(name, refusal);
  }

  void TakeList(const std::string& path) {
    std::vector<std::string> listed;
    // After a failure, whatever names reached listed are still taken, so that their own refusals
    // are told too.
    if (!ReadNameList(path, inputs_.null_separated, listed)) all_taken_ = false;
    for (const std::string& name : listed) Take(name);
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
    // Only the folders above this one are compared, not all those seen so far. If a/back leads to
    // a, a/back is refused, while two links side by side to one other folder are both walked.
    if (code == platform::kSuccess &&
        std::find(on_the_way_.begin(), on_the_way_.end(), identity) != on_the_way_.end()) {
      return Refuse(folder, "a link back to a folder that holds it");
    }
    std::vector<std::string> names;
    std::vector<bool> plain;
    if (code == platform::kSuccess) code = platform::ListFolder(folder, names, &plain);
    if (code != platform::kSuccess) return Refuse(folder, archive::FailureText(code));
    // Goes by what the folder itself lists; one whose entries are all excluded is not counted.
    if (names.empty()) ++empty_folders_;
    // Indexes are sorted instead of the names, since plain[i] must stay with names[i].
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&names](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    // Both "docs" and "docs/" give "docs/a", so a slash typed at the end does not change the
    // members' names.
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
  archive::MemberPatterns excluded_;
  bool all_taken_ = true;
  std::size_t empty_folders_ = 0;
};

// `to`: with the system it is so on, as a refusal says it.
std::string ClashText(const archive::Clash& clash, const std::string& earlier,
                      const std::string& name, bool to_system) {
  const std::string to = to_system ? std::string(" to ") + clash.system->name : std::string();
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

void ReadInputs(const Options& options, InputRequest& request) {
  std::string& archive = request.archive;
  Inputs& inputs = request.inputs;
  // A flag, not a test for an empty string: an empty first operand still counts as the archive,
  // and the next operand does not take its place.
  bool archive_named = false;
  // Order counts: with "out -T list a" the archive is out, and the names in list come before a. A
  // -T given ahead of the archive is still a source.
  for (const Options::Given& given : options.given) {
    const std::string_view key = given.option != nullptr ? given.option->key : "";
    if (key == "-T") {
      inputs.sources.push_back({Source::kList, given.value});
    } else if (key == "--exclude") {
      inputs.excluded.push_back(given.value);
    } else if (given.option != nullptr) {
      continue;
    } else if (!archive_named) {
      archive = given.value;
      archive_named = true;
    } else {
      inputs.sources.push_back({Source::kName, given.value});
    }
  }
  inputs.recurse = options.Has("-r");
  inputs.null_separated = options.Has("--null");
  inputs.portable = options.Has("--portable");
  request.quiet = options.Has("--quiet");
  request.skip_refused = options.Has("--skip-refused");
}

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
  if (const std::size_t empty = gatherer.EmptyFolders()) {
    Problem(std::to_string(empty) + (empty == 1 ? " empty folder" : " empty folders"),
            "passed over, as an archive holds files only");
  }
  const std::vector<archive::Clash> clashes = archive::Clashes(names, inputs.portable);
  std::size_t kept = 0;
  // Clashes are told by places in the list as gathered, which the loop shortens as it goes. With
  // the second of four names refused, the third moves to slot 1, and kept_at[2] = 1 finds it there
  // when the fourth clashes with it.
  std::vector<std::size_t> kept_at(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const archive::Clash& clash = clashes[i];
    // A clash on this system, or on whichever one under --portable, refuses the later name; one
    // told of another system earns a note, and the name stays.
    const bool refused =
        clash.earlier != clash.kNone && (inputs.portable || clash.system == &archive::ThisSystem());
    if (clash.earlier != clash.kNone && !refused) {
      Problem(names[i], std::string("on ") + clash.system->name + ", " +
                            ClashText(clash, names[kept_at[clash.earlier]], names[i], false));
    }
    if (!refused) {
      kept_at[i] = kept;
      // Without this test a name could be moved onto itself, which may lose its text.
      if (kept != i) {
        names[kept] = std::move(names[i]);
        in_a_folder[kept] = in_a_folder[i];
      }
      ++kept;
    } else {
      Problem(names[i], ClashText(clash, names[kept_at[clash.earlier]], names[i], true));
      all_taken = false;
    }
  }
  names.resize(kept);
  in_a_folder.resize(kept);
  return all_taken;
}

}  // namespace zrq
