#include "archive/forecast.h"

#include <functional>
#include <unordered_map>

#include "archive/extraction.h"
#include "archive/names.h"
#include "support/in_out_error.h"

namespace archive {
namespace {

// What creating a file fails with where a file stands for a folder on its way, or a
// folder is missing.
constexpr platform::Code kNoFolder = 3;
// What Windows fails with on a name that ends in a separator.
constexpr platform::Code kInvalidName = 123;

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// The file a name reaches: an existing file by its identity, a new one by its folder and
// its name there as the system compares names.
struct FileAt {
  bool exists = false;
  platform::FileIdentity identity;
  std::string part;
  bool operator==(const FileAt&) const = default;
};

struct FileAtHash {
  std::size_t operator()(const FileAt& at) const {
    return std::hash<std::string>()(at.part) ^ (at.identity.index * 31 + at.identity.volume) ^
           (at.exists ? 1 : 0);
  }
};

class LookingFiles final : public MemberFiles {
 public:
  LookingFiles(Archive& archive, const std::optional<std::string>& folder,
               std::vector<MemberForecast>& forecasts)
      : archive_(archive),
        entries_(archive.Entries()),
        system_(ThisSystem()),
        forecasts_(forecasts) {
    if (folder) look_up_.emplace(*folder, archive.Handle());
    forecasts_.assign(entries_.Count(), MemberForecast());
    files_.reserve(entries_.Count());
  }

  platform::Code RootCode() const { return look_up_ ? look_up_->RootCode() : platform::kSuccess; }

  void Skip(std::size_t index, NameCheck why) override {
    forecasts_[index].action = MemberForecast::kSkip;
    forecasts_[index].skip = why;
  }

  void Begin(std::size_t index) override { current_ = index; }

  void Create(std::size_t index) override {
    MemberForecast& forecast = forecasts_[index];
    forecast.action = MemberForecast::kStop;
    const std::string_view name = entries_[index].Name;
    if (name.empty()) {
      forecast.to_standard_output = true;
      return;
    }
    FileAt at;
    look_up_ ? LookUp(name, forecast, at) : Model(name, forecast, at);
    if (forecast.code != platform::kSuccess) support::Check(forecast.code);
    const auto [place, added] = files_.try_emplace(at, index);
    if (!added) {
      forecast.member = place->second;
      place->second = index;
    } else if (forecast.found == platform::Found::kFile) {
      forecast.replaces_file_there = true;
    }
  }

  void Copy(std::size_t index) override {
    MemberForecast& forecast = forecasts_[index];
    const TZRQEntry& entry = entries_[index];
    const std::uint64_t size = archive_.Size().value_or(0);
    forecast.there = DataThere(entry, size);
    if (forecast.there != entry.Size) {
      forecast.kept = CopyWrites(entry, size);
      forecast.code = support::kReadPastEnd;
      support::Check(forecast.code);
    }
    forecast.action = MemberForecast::kWrite;
  }

  std::size_t Current() const { return current_; }

 private:
  std::string Folded(std::string_view part) const {
    std::string scratch;
    return std::string(FileKey(part, system_, scratch));
  }

  // The created file of an earlier member that stands where a folder is needed.
  void FileInTheWay(const FileAt& folder, MemberForecast& forecast) const {
    const auto found = files_.find(folder);
    if (found != files_.end()) forecast.member = found->second;
  }

  void LookUp(std::string_view name, MemberForecast& forecast, FileAt& at) const {
    platform::MemberLookup lookup;
    look_up_->Find(name, lookup);
    forecast.code = lookup.code;
    forecast.found = lookup.found;
    forecast.outside = lookup.outside;
    at.exists = lookup.found == platform::Found::kFile;
    at.identity = at.exists ? lookup.file : lookup.folder;
    at.part = at.exists ? std::string() : Folded(lookup.part);
    if (forecast.code == kNoFolder && !lookup.part.empty()) {
      forecast.missing = lookup.part;
      FileInTheWay(FileAt{false, lookup.folder, Folded(lookup.part)}, forecast);
    }
  }

  // The run in an empty folder: only the files it makes itself are there.
  void Model(std::string_view name, MemberForecast& forecast, FileAt& at) const {
    const bool trailing = IsSeparator(name.back());
    if (system_.loose_names && trailing) {
      forecast.code = kInvalidName;
      return;
    }
    while (!name.empty() && IsSeparator(name.back())) name.remove_suffix(1);
    const std::size_t last = name.find_last_of("/\\");
    const std::string_view part = last == std::string_view::npos ? name : name.substr(last + 1);
    // Windows drops "." parts and reads the rest as one name; POSIX needs the folder
    // before the last part.
    const std::string folder =
        system_.loose_names ? std::string()
                            : Folded(name.substr(0, last == std::string_view::npos ? 0 : last));
    const std::string key = system_.loose_names ? Folded(name) : Folded(part);
    const std::size_t slash = key.find('/');
    if (!folder.empty() || slash != std::string::npos) {
      forecast.code = kNoFolder;
      forecast.missing = folder.empty() ? key.substr(0, slash) : folder.substr(0, folder.find('/'));
      FileInTheWay(FileAt{false, {}, forecast.missing}, forecast);
      return;
    }
    if (trailing || key.empty() || (!system_.loose_names && part == ".")) {
      forecast.found = platform::Found::kFolder;
      forecast.code = platform::kAccessDenied;
      return;
    }
    at.part = key;
  }

  Archive& archive_;
  const EntryList& entries_;
  const System& system_;
  std::vector<MemberForecast>& forecasts_;
  std::optional<platform::MemberLookUp> look_up_;
  std::unordered_map<FileAt, std::size_t, FileAtHash> files_;
  std::size_t current_ = 0;
};

}  // namespace

platform::Code ForecastRun(Archive& archive, const std::optional<std::string>& folder,
                           std::vector<MemberForecast>& forecasts) {
  // A stream tells how long it is only at its end.
  if (archive.IsStream()) archive.ReadToEnd();
  LookingFiles files(archive, folder, forecasts);
  if (files.RootCode() != platform::kSuccess) return files.RootCode();
  try {
    ExtractMembers(archive, files);
  } catch (const support::EInOutError&) {
    // The run stops at the member being looked at; the forecast tells why.
  }
  return platform::kSuccess;
}

}  // namespace archive
