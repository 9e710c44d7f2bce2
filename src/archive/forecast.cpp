#include "archive/forecast.h"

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
// identities held. The parts are held as member keys, most as their place in the name.
class FilesAt {
 public:
  FilesAt(const EntryList& entries, bool looking) : entries_(entries), parts_(entries) {
    if (!looking) return;
    exists_.resize(entries.Count() + 1);
    identity_.resize(entries.Count() + 1);
  }

  std::size_t Spare() const { return entries_.Count(); }
  // The file of member `i`, after those before it, or any file at Spare(), whose part need
  // live only until it is looked for.
  void Set(std::size_t i, const FileAt& at) {
    if (i == Spare()) {
      spare_ = at.part;
    } else {
      // Members passed over reach no file.
      while (parts_.Count() < i) parts_.Put(entries_[parts_.Count()].Name, std::string_view());
      parts_.Put(entries_[i].Name, at.part);
    }
    if (identity_.empty()) return;
    exists_[i] = at.exists;
    identity_[i] = at.identity;
  }

  std::uint64_t Hash(std::size_t i) const { return KeyedHash(Part(i)) ^ Identity(i).Hash(); }
  bool Same(std::size_t i, std::size_t j) const {
    return Exists(i) == Exists(j) && Identity(i) == Identity(j) && Part(i) == Part(j);
  }
  bool Before(std::size_t i, std::size_t j) const {
    if (Exists(i) != Exists(j)) return Exists(i) < Exists(j);
    const platform::FileIdentity a = Identity(i);
    const platform::FileIdentity b = Identity(j);
    if (a.volume != b.volume) return a.volume < b.volume;
    if (a.index != b.index) return a.index < b.index;
    return Part(i) < Part(j);
  }

 private:
  std::string_view Part(std::size_t i) const { return i == Spare() ? spare_ : parts_[i]; }
  bool Exists(std::size_t i) const { return !exists_.empty() && exists_[i]; }
  platform::FileIdentity Identity(std::size_t i) const {
    return identity_.empty() ? platform::FileIdentity() : identity_[i];
  }

  const EntryList& entries_;
  MemberKeys parts_;
  std::string_view spare_;
  std::vector<char> exists_;
  std::vector<platform::FileIdentity> identity_;
};

class LookingFiles {
 public:
  LookingFiles(Archive& archive, const std::optional<std::string>& folder, ForecastTold& told)
      : archive_(archive),
        entries_(archive.Entries()),
        system_(ThisSystem()),
        here_(ThisSystemAt()),
        told_(told),
        reached_(entries_, folder.has_value()) {
    if (folder) look_up_.emplace(*folder, archive.Handle());
    platform::Identify(archive.Handle(), archive_identity_);
  }

  platform::Code RootCode() const { return look_up_ ? look_up_->RootCode() : platform::kSuccess; }

  // The run's judgement of the name, from the walk that reads it for both systems.
  NameCheck Judge(std::size_t index) {
    ReadOnEach(entries_[index].Name, name_);
    return name_.check[here_];
  }

  void Skip(std::size_t index, NameCheck why) {
    forecast_ = MemberForecast();
    forecast_.action = MemberForecast::kSkip;
    forecast_.skip = why;
    told_.Told(index, forecast_, name_);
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
    told_.Told(begun_, forecast_, name_);
    begun_ = kNone;
  }

 private:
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
    // The platform's answer lives only as long as this call: its part is held until the next.
    looked_part_ = lookup.part;
    const std::string_view part =
        at.exists ? std::string_view() : FileKey(looked_part_, system_, scratch_);
    at.part = part;
    if (forecast.code == kNoFolder && !lookup.part.empty()) {
      FileInTheWay(FileAt{false, lookup.folder, part}, forecast);
    }
  }

  // The run in an empty folder: only the files it makes itself are there. Windows drops
  // "." parts and reads the rest as one name; POSIX needs the folder before the last part,
  // which a last "." part is not.
  void Model(std::string_view name, MemberForecast& forecast, FileAt& at) {
    const bool trailing = IsSeparator(name.back());
    if (system_.loose_names && trailing) {
      forecast.code = kInvalidName;
      return;
    }
    const std::string_view key = name_.key[here_];
    // Two parts or more join with a '/' in the key.
    if (name_.parts > 1 || (!system_.loose_names && name_.parts == 1 && name_.ends_in_dot)) {
      forecast.code = kNoFolder;
      FileInTheWay(FileAt{false, {}, key.substr(0, key.find('/'))}, forecast);
      return;
    }
    if (trailing || key.empty()) {
      forecast.found = platform::Found::kFolder;
      forecast.code = platform::kAccessDenied;
      return;
    }
    at.part = key;
  }

  Archive& archive_;
  const EntryList& entries_;
  const System& system_;
  const std::size_t here_;
  ForecastTold& told_;
  MemberForecast forecast_;
  std::size_t begun_ = kNone;
  std::optional<platform::MemberLookUp> look_up_;
  platform::FileIdentity archive_identity_;
  // The file each member's name reaches, and the last member to reach each.
  FilesAt reached_;
  LastByKey<FilesAt> files_{reached_, entries_.Count()};
  std::string looked_part_;
  MemberPath scratch_;
  NameOnEach name_;  // of the member judged last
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

}  // namespace archive
