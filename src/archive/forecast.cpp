#include "archive/forecast.h"

#include <deque>

#include "archive/extraction.h"
#include "archive/keyed_hash.h"
#include "archive/last_by_key.h"
#include "archive/names.h"
#include "support/in_out_error.h"

namespace archive {
namespace {

// What creating a file fails with where a file stands for a folder on its way, or a
// folder is missing.
constexpr platform::Code kNoFolder = 3;
// What Windows fails with on a name that ends in a separator.
constexpr platform::Code kInvalidName = 123;
constexpr std::size_t kNone = SIZE_MAX;

// The file a name reaches: an existing file by its identity, a new one by its folder and
// its name there as the system compares names.
struct FileAt {
  bool exists = false;
  platform::FileIdentity identity;
  std::string_view part;
};

// The files the members reach, by index; one more at the end to look for any file. In an
// empty folder a new file's part tells it: only where a folder is looked in are the files'
// identities held.
class FilesAt {
 public:
  FilesAt(std::size_t count, bool looking) : part_(count + 1) {
    if (!looking) return;
    exists_.resize(count + 1);
    identity_.resize(count + 1);
  }

  std::size_t Spare() const { return part_.size() - 1; }
  void Set(std::size_t i, const FileAt& at) {
    part_[i] = at.part;
    if (identity_.empty()) return;
    exists_[i] = at.exists;
    identity_[i] = at.identity;
  }

  std::uint64_t Hash(std::size_t i) const { return KeyedHash(part_[i]) ^ Identity(i).Hash(); }
  bool Same(std::size_t i, std::size_t j) const {
    return Exists(i) == Exists(j) && Identity(i) == Identity(j) && part_[i] == part_[j];
  }
  bool Before(std::size_t i, std::size_t j) const {
    if (Exists(i) != Exists(j)) return Exists(i) < Exists(j);
    const platform::FileIdentity a = Identity(i);
    const platform::FileIdentity b = Identity(j);
    if (a.volume != b.volume) return a.volume < b.volume;
    if (a.index != b.index) return a.index < b.index;
    return part_[i] < part_[j];
  }

 private:
  bool Exists(std::size_t i) const { return !exists_.empty() && exists_[i]; }
  platform::FileIdentity Identity(std::size_t i) const {
    return identity_.empty() ? platform::FileIdentity() : identity_[i];
  }

  std::vector<std::string_view> part_;
  std::vector<bool> exists_;
  std::vector<platform::FileIdentity> identity_;
};

// Where the last separator is, if anywhere; most names have none, which two searches tell.
std::size_t LastSeparator(std::string_view name) {
  if (name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos) {
    return std::string_view::npos;
  }
  std::size_t last = name.size();
  while (last > 0 && !IsSeparator(name[last - 1])) --last;
  return last == 0 ? std::string_view::npos : last - 1;
}

class LookingFiles {
 public:
  LookingFiles(Archive& archive, const std::optional<std::string>& folder, ForecastTold& told)
      : archive_(archive),
        entries_(archive.Entries()),
        system_(ThisSystem()),
        told_(told),
        reached_(entries_.Count(), folder.has_value()) {
    if (folder) look_up_.emplace(*folder, archive.Handle());
    platform::Identify(archive.Handle(), archive_identity_);
  }

  platform::Code RootCode() const { return look_up_ ? look_up_->RootCode() : platform::kSuccess; }

  void Skip(std::size_t index, NameCheck why) {
    forecast_ = MemberForecast();
    forecast_.action = MemberForecast::kSkip;
    forecast_.skip = why;
    told_.Told(index, forecast_);
  }

  // Nothing is printed, and the archive is not read.
  void Begin(std::size_t index) {
    forecast_ = MemberForecast();
    begun_ = index;
  }

  void Create(std::size_t index) {
    MemberForecast& forecast = forecast_;
    forecast.action = MemberForecast::kStop;
    const std::string_view name = entries_[index].Name;
    if (name.empty()) {
      forecast.to_standard_output = true;
      return;
    }
    FileAt at;
    look_up_ ? LookUp(name, forecast, at) : Model(name, forecast, at);
    if (forecast.code != platform::kSuccess) support::Check(forecast.code);
    reached_.Set(index, at);
    const std::size_t before = files_.Put(index);
    if (before != kNone) {
      forecast.member = static_cast<std::uint32_t>(before);
    } else if (forecast.found == platform::Found::kFile) {
      forecast.replaces_file_there = true;
    }
  }

  void Copy(std::size_t index) {
    MemberForecast& forecast = forecast_;
    const TZRQEntry& entry = entries_[index];
    const std::uint64_t size = archive_.Size().value_or(0);
    forecast.there = DataThere(entry, size);
    if (forecast.there != entry.Size) {
      forecast.kept = CopyWrites(entry, size);
      forecast.code = support::kReadPastEnd;
      support::Check(forecast.code);
    }
    forecast.action = MemberForecast::kWrite;
    Tell();
  }

  // The member begun and not told: the one the run stops at.
  void Tell() {
    if (begun_ == kNone) return;
    told_.Told(begun_, forecast_);
    begun_ = kNone;
  }

 private:
  // The part as the system compares names; a view into `part` where that is the same.
  std::string_view Folded(std::string_view part) {
    const std::string_view key = FileKey(part, system_, scratch_);
    return key.data() == scratch_.key.data() ? kept_.emplace_back(scratch_.key) : key;
  }

  // The created file of an earlier member that stands where a folder is needed.
  void FileInTheWay(const FileAt& folder, MemberForecast& forecast) {
    reached_.Set(reached_.Spare(), folder);
    const std::size_t found = files_.Find(reached_.Spare());
    if (found != kNone) forecast.member = static_cast<std::uint32_t>(found);
  }

  void LookUp(std::string_view name, MemberForecast& forecast, FileAt& at) {
    platform::MemberTarget lookup;
    look_up_->Find(name, lookup);
    forecast.code = lookup.code;
    forecast.found = lookup.found;
    forecast.outside = lookup.outside;
    forecast.other_names = lookup.found == platform::Found::kFile && lookup.names > 1;
    forecast.archive_itself =
        lookup.found == platform::Found::kFile && lookup.file == archive_identity_;
    at.exists = lookup.found == platform::Found::kFile;
    at.identity = at.exists ? lookup.file : lookup.folder;
    // The platform's answer lives only as long as this call: its part is kept.
    const std::string_view part =
        at.exists ? std::string_view() : Folded(kept_.emplace_back(lookup.part));
    at.part = part;
    if (forecast.code == kNoFolder && !lookup.part.empty()) {
      FileInTheWay(FileAt{false, lookup.folder, part}, forecast);
    }
  }

  // The run in an empty folder: only the files it makes itself are there.
  void Model(std::string_view name, MemberForecast& forecast, FileAt& at) {
    const bool trailing = IsSeparator(name.back());
    if (system_.loose_names && trailing) {
      forecast.code = kInvalidName;
      return;
    }
    while (!name.empty() && IsSeparator(name.back())) name.remove_suffix(1);
    const std::size_t last = LastSeparator(name);
    const std::string_view part = last == std::string_view::npos ? name : name.substr(last + 1);
    // Windows drops "." parts and reads the rest as one name; POSIX needs the folder
    // before the last part.
    const std::string_view folder =
        system_.loose_names ? std::string_view()
                            : Folded(name.substr(0, last == std::string_view::npos ? 0 : last));
    const std::string_view key = system_.loose_names ? Folded(name) : Folded(part);
    const std::size_t slash = key.find('/');
    if (!folder.empty() || slash != std::string::npos) {
      forecast.code = kNoFolder;
      FileInTheWay(
          FileAt{false,
                 {},
                 folder.empty() ? key.substr(0, slash) : folder.substr(0, folder.find('/'))},
          forecast);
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
  ForecastTold& told_;
  MemberForecast forecast_;
  std::size_t begun_ = kNone;
  std::optional<platform::MemberLookUp> look_up_;
  platform::FileIdentity archive_identity_;
  // The file each member's name reaches, and the last member to reach each.
  FilesAt reached_;
  LastByKey<FilesAt> files_{reached_, entries_.Count()};
  // The keys that differ from the names they come from.
  std::deque<std::string> kept_;
  MemberPath scratch_;
};

}  // namespace

platform::Code ForecastRun(Archive& archive, const std::optional<std::string>& folder,
                           ForecastTold& told) {
  // A stream tells how long it is only at its end.
  if (archive.IsStream()) archive.ReadToEnd();
  LookingFiles files(archive, folder, told);
  if (files.RootCode() != platform::kSuccess) return files.RootCode();
  try {
    ExtractMembers(archive, files);
  } catch (const support::EInOutError&) {
    // The run stops at the member being looked at; the forecast tells why.
    files.Tell();
  }
  return platform::kSuccess;
}

platform::Code ForecastRun(Archive& archive, const std::optional<std::string>& folder,
                           std::vector<MemberForecast>& forecasts) {
  class Kept final : public ForecastTold {
   public:
    explicit Kept(std::vector<MemberForecast>& forecasts) : forecasts_(forecasts) {}
    void Told(std::size_t index, const MemberForecast& forecast) override {
      forecasts_[index] = forecast;
    }

   private:
    std::vector<MemberForecast>& forecasts_;
  };
  forecasts.assign(archive.Entries().Count(), MemberForecast());
  Kept kept(forecasts);
  return ForecastRun(archive, folder, kept);
}

}  // namespace archive
