// Finds what creating a member file would meet by walking the path as the kernel does:
// each folder resolved to where its links lead, the last part looked at without following
// a link there, and a dangling link followed to the file the creation would make.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/posix/error_codes.h"
#include "platform/posix/member_paths.h"

namespace platform {
namespace {

using posix::FromErrno;

// As many links as the kernel follows on one path.
constexpr int kMostLinks = 40;

FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool Resolve(const std::string& path, std::string& real) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return false;
  real = buffer;
  return true;
}

// The same for a folder: a file there fails as a path through it would, with ENOTDIR.
bool ResolveFolder(const std::string& path, std::string& real) {
  struct stat status;
  if (!Resolve(path, real) || stat(real.c_str(), &status) != 0) return false;
  if (S_ISDIR(status.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

struct MemberLookUp::State {
  std::string root;  // with its last '/', or empty
  std::string real_root;
  Code root_code = kSuccess;
  File archive;

  bool Within(const std::string& real) const {
    if (real_root == "/") return true;
    return real.compare(0, real_root.size(), real_root) == 0 &&
           (real.size() == real_root.size() || real[real_root.size()] == '/');
  }

  // The folder part is missing or no folder: the last folder there, and the part after it.
  void FindMissing(const std::string& folder, MemberTarget& lookup) const {
    std::string there = root.empty() ? "." : root;
    struct stat status;
    for (std::size_t start = root.size(); start < folder.size();) {
      std::size_t end = folder.find('/', start);
      if (end == std::string::npos) end = folder.size();
      const std::string prefix = folder.substr(0, end);
      if (stat(prefix.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        lookup.part = folder.substr(start, end - start);
        break;
      }
      there = prefix;
      start = end + 1;
    }
    if (stat(there.c_str(), &status) == 0) lookup.folder = IdentityOf(status);
  }

  // A new file `part` in the folder at `real_folder`.
  void NewFile(const std::string& real_folder, const std::string& part,
               MemberTarget& lookup) const {
    struct stat status;
    if (stat(real_folder.c_str(), &status) != 0) {
      lookup.code = FromErrno(errno, true);
      return;
    }
    lookup.folder = IdentityOf(status);
    lookup.part = part;
    if (access(real_folder.c_str(), W_OK | X_OK) != 0) lookup.code = FromErrno(errno, true);
  }

  // What stands at `part` of the folder `real_folder`, as the creation meets it.
  void Target(const std::string& real_folder, const std::string& part, int links,
              MemberTarget& lookup) const {
    const std::string target = (real_folder == "/" ? "" : real_folder) + "/" + part;
    struct stat status;
    if (lstat(target.c_str(), &status) != 0) {
      if (errno == ENOENT) return NewFile(real_folder, part, lookup);
      lookup.code = FromErrno(errno, true);
      return;
    }
    if (S_ISLNK(status.st_mode)) return Link(target, real_folder, links, lookup);
    if (S_ISDIR(status.st_mode) || !S_ISREG(status.st_mode)) {
      lookup.found = S_ISDIR(status.st_mode) ? Found::kFolder : Found::kOther;
      lookup.code = kAccessDenied;
      return;
    }
    lookup.found = Found::kFile;
    lookup.file = IdentityOf(status);
    lookup.names = static_cast<std::uint32_t>(status.st_nlink);
    if (posix::SameFile(status, archive)) {
      lookup.code = kSharingViolation;
      return;
    }
    // Opened as the creation opens it, for reading and writing, but never truncated: a file
    // that may not be read, an append-only one and a running program refuse alike.
    const int opened = open(target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
      lookup.code = FromErrno(errno, true);
      return;
    }
    close(opened);
  }

  // A link as the last part: what it leads to, or, dangling, the file the creation makes.
  void Link(const std::string& link, const std::string& real_folder, int links,
            MemberTarget& lookup) const {
    if (links == kMostLinks) {
      lookup.code = FromErrno(ELOOP, true);
      return;
    }
    char buffer[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) {
      lookup.code = FromErrno(errno, true);
      return;
    }
    std::string leads(buffer, static_cast<std::size_t>(length));
    if (leads.empty() || leads[0] != '/') leads = real_folder + "/" + leads;
    // A link to "d/" names a folder: no file is created through it.
    if (leads.back() == '/') {
      lookup.found = Found::kFolder;
      lookup.code = FromErrno(EISDIR, true);
      return;
    }
    std::string real;
    if (!Resolve(FolderOf(leads), real)) {
      lookup.code = FromErrno(errno, true);
      return;
    }
    if (!Within(real)) lookup.outside = true;
    const std::size_t slash = leads.rfind('/');
    const std::string part = leads.substr(slash + 1);
    if (part == "." || part == "..") {
      lookup.found = Found::kFolder;
      lookup.code = kAccessDenied;
      return;
    }
    Target(real, part, links + 1, lookup);
  }
};

MemberLookUp::MemberLookUp(const std::string& root, File archive) : state_(new State) {
  state_->archive = archive;
  if (!root.empty()) state_->root = root.back() == '/' ? root : root + "/";
  if (!Resolve(root.empty() ? "." : root, state_->real_root)) {
    state_->root_code = FromErrno(errno, false);
  }
}

MemberLookUp::~MemberLookUp() = default;

Code MemberLookUp::RootCode() const {
  return state_->root_code;
}

void MemberLookUp::Find(std::string_view name, MemberTarget& lookup) const {
  lookup = MemberTarget();
  char native[PATH_MAX];
  const std::string path = state_->root + std::string(name);
  if (!posix::NativeMemberPath(path, native)) {
    lookup.code = FromErrno(ENAMETOOLONG, true);
    return;
  }
  std::string full = native;
  // A name that ends in '/' names no file the creation could make.
  bool trailing = false;
  while (full.size() > state_->root.size() && full.back() == '/') {
    full.pop_back();
    trailing = true;
  }
  const std::size_t slash = full.rfind('/');
  const bool in_root = slash == std::string::npos || slash + 1 <= state_->root.size();
  const std::string folder =
      in_root ? (state_->root.empty() ? "." : state_->root) : full.substr(0, slash);
  const std::string part = slash == std::string::npos ? full : full.substr(slash + 1);
  std::string real;
  if (!ResolveFolder(folder, real)) {
    lookup.code = FromErrno(errno, true);
    state_->FindMissing(full.substr(0, slash == std::string::npos ? 0 : slash), lookup);
    return;
  }
  if (!state_->Within(real)) lookup.outside = true;
  if (trailing || part == ".") {
    lookup.code = FromErrno(EISDIR, true);
    return;
  }
  state_->Target(real, part, 0, lookup);
}

}  // namespace platform
