// The only door to the operating system. Every call reports failure as a Windows-style
// error code (0 = success), whatever platform it runs on, so that messages and failure
// reports read alike everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Code = std::uint32_t;

constexpr Code kSuccess = 0;
constexpr Code kAccessDenied = 5;
constexpr Code kSharingViolation = 32;
constexpr Code kNotSupported = 50;
constexpr Code kPathTooLong = 206;
// A folder where a file is wanted.
constexpr Code kIsAFolder = 336;

// The longest path the file layer takes.
constexpr std::size_t kMaxPath = 259;

// An open file; `value` is the platform's handle, -1 when closed.
struct File {
  std::intptr_t value = -1;
  bool IsOpen() const { return value != -1; }
};

// Opens an existing file read-only; other openers may read it but not write it while it
// stays open. Fails when someone else holds it for writing.
Code OpenForReading(const std::string& path, File& file);

// Creates or replaces a member file for reading and writing. Refuses, with
// kSharingViolation and without changing it, the file that `archive` has open.
Code CreateMember(const std::string& path, File archive, File& file);

// What stands under a name that a member file is to take.
enum class Found { kNothing, kFile, kFolder, kOther };

// Tells two open files apart, wherever they were opened from.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
  // For tables of files.
  std::uint64_t Hash() const { return index * 0x9E3779B97F4A7C15u + volume; }
};

// What CreateMember would meet under a member's name, found without creating or changing
// anything, through the links that it would follow.
struct MemberTarget {
  // kSuccess when it would create the file or replace the plain file there; otherwise the
  // code it would fail with: kAccessDenied for a folder or another file that is not plain,
  // kSharingViolation for the file that the archive has open, the platform's code for a
  // missing folder on the way or a file that may not be written.
  Code code = kSuccess;
  Found found = Found::kNothing;
  // kFile: the file reached.
  FileIdentity file;
  // The folder a new file goes into and its name there, as the file system spells it; where
  // a folder on the way is missing, the last folder there and the name of the missing one.
  FileIdentity folder;
  std::string part;
  // A link on the way, or the name itself as a link, leads out of the folder looked in.
  bool outside = false;
  // kFile: how many names the file has; the others take the new bytes too.
  std::uint32_t names = 1;
};

// Looks up member names below one folder, as CreateMember would reach them from there.
class MemberLookUp {
 public:
  // `root`: the folder, empty for the current one. `archive`: the open archive.
  MemberLookUp(const std::string& root, File archive);
  ~MemberLookUp();
  MemberLookUp(const MemberLookUp&) = delete;
  MemberLookUp& operator=(const MemberLookUp&) = delete;

  // Where the root cannot be looked at: its code.
  Code RootCode() const;
  void Find(std::string_view name, MemberTarget& lookup) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One read; `done` may fall short of `count` only at the end of the file.
Code Read(File file, void* buffer, std::size_t count, std::size_t& done);
// One write; `done` may fall short of `count`.
Code Write(File file, const void* buffer, std::size_t count, std::size_t& done);
// Writes all `count` bytes, going on after short writes; `done` falls short of `count` only
// when a write makes no progress.
Code WriteAll(File file, const void* buffer, std::size_t count, std::size_t& done);
Code Seek(File file, std::uint64_t offset);
Code Close(File file);
// The file's length in bytes.
Code Size(File file, std::uint64_t& size);
// Cuts the file, open for writing, to `size` bytes.
Code Truncate(File file, std::uint64_t size);

// Copies up to `count` bytes of `from`, starting at `offset`, to `to` at its current
// position, inside the operating system. `to` moves on by `done`; `from` is then at
// `offset` + `done`, and where it was when nothing is copied, so a caller that cannot copy
// keeps what it has read ahead. kNotSupported, or any other failure, with nothing copied:
// the caller goes on through Read and Write, which meet and report a real fault
// themselves; one with `done` bytes copied is a real fault. `done` is 0 at the end of
// `from`.
Code CopyInside(File from, std::uint64_t offset, File to, std::size_t count, std::size_t& done);

// Standard output: an invalid File when the process has no usable one.
File StandardOutput();
bool IsConsole(File file);
// Whether a person reads what goes to `file`: a terminal, or a console window. Windows'
// other character devices, NUL among them, are not.
bool IsTerminal(File file);
// Whether text for the user is read as UTF-8: the console's code page on Windows, the
// locale's character set elsewhere. Where not, only ASCII is sure to be read as such.
bool TextIsUtf8();
// Writes the whole text to standard error; failures are ignored.
void WriteStandardError(const char* text, std::size_t length);

// The characters after which a pattern's folder part ends.
extern const char* const kPathSeparators;
// What ends a line of text here: LF, or CR LF on Windows.
extern const char* const kLineEnd;
// This system's name for the user: "POSIX" or "Windows".
extern const char* const kSystemName;
// Whether a member's file may be created under this part of its path (the text between
// separators), beyond the rules every platform shares: never on Windows where it would
// read the part as a device, a file's stream, "." or "..". Judged on the part as the file
// layer will read it.
bool MayCreateUnder(std::string_view part);

// Wildcard search for files (never folders) matching a pattern.
class DirectorySearch {
 public:
  explicit DirectorySearch(const std::string& pattern);
  ~DirectorySearch();
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  // The next match's name, without folder; false when there is none.
  bool Next(std::string& name);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// --- Folders, new files and renames, for zrq's create and extract ---

constexpr Code kAlreadyExists = 80;

enum class PathKind { kMissing, kFile, kFolder, kLink, kOther };

// What is at `path`; with `follow`, what a link at its end leads to (kMissing for a
// dangling one), else the link itself. kMissing is no failure.
Code StatusOf(const std::string& path, bool follow, PathKind& kind);

Code Identify(File file, FileIdentity& identity);
// What Identify would tell of the file or folder that `path` leads to, links followed.
Code IdentifyPath(const std::string& path, FileIdentity& identity);
// Opens a plain file to be read once, read-only (kAccessDenied for anything else), and
// tells what Identify and Size would.
Code OpenInput(const std::string& path, File& file, FileIdentity& identity, std::uint64_t& size);
// What OpenInput would tell and fail with, where the system can say it without opening.
Code LookAtInput(const std::string& path, FileIdentity& identity, std::uint64_t& size);
// How many inputs may be held open from OpenInput to their reading, besides the files the
// run opens anyway; the system's limit is raised as far as it allows. None where a file
// held is shut to its writers meanwhile.
std::size_t InputsToHold();

// The names in a folder, "." and ".." left out, in no particular order; with `plain`,
// whether the listing itself tells that each is a plain file, no link, so that nothing more
// need be asked of it.
Code ListFolder(const std::string& path, std::vector<std::string>& names,
                std::vector<bool>* plain = nullptr);
// Makes one folder; kAlreadyExists when something of that name is there.
Code MakeFolder(const std::string& path);

// Creates a new file for writing, and for reading back what was written; kAlreadyExists
// when something of that name is there, a link included, which is never followed.
Code CreateNew(const std::string& path, File& file);
// Creates a new file for writing under a name no one uses in `folder` (a path's folder
// part with its last separator, or empty for the current folder), and tells its path.
Code CreateUnique(const std::string& folder, File& file, std::string& path);
// What a new file that replaces `path` is to be renamed to: the file that the links at
// the end of `path` lead to, so that the links stay; `path` itself where there is none.
Code ReplacedFile(const std::string& path, std::string& file);
// Gives `fresh` the permissions of the file at `path`, where there is one; a new file
// keeps those it was created with, from the umask.
Code TakePermissions(const std::string& path, File fresh);
// Makes all written bytes durable.
Code FlushToDisk(File file);
// Renames `from` to `to`, replacing a file there in one step.
Code RenameOver(const std::string& from, const std::string& to);
Code Remove(const std::string& path);

// Opens any file that can be read, to be read through once: a plain file, a FIFO, a
// device, a process substitution. Waits, as such an open does, for a FIFO's writer.
// kAccessDenied for a folder.
Code OpenStream(const std::string& path, File& file);

File StandardInput();

// Where `file` is a pipe, lets it hold `bytes` where the system allows, so that a writer
// of that many at a time does not wait for its reader after every few; nothing otherwise.
void WidenPipe(File file, std::size_t bytes);
// Whether the open file can be read from any position: a plain file.
bool IsSeekable(File file);
bool StandardErrorIsTerminal();

// While set, an interrupt (Ctrl+C, or a request to terminate) removes the file at `path`
// before the process ends as interrupted; an empty path clears it. Each thread sets its
// own. Only once GuardInterrupts has been called, as Start does: a library leaves its
// host's signals be.
void RemoveOnInterrupt(const std::string& path);
void GuardInterrupts();

// --- end of the block for create and extract ---

// A path given in UTF-8, as the layers above hold paths: the same bytes on POSIX; on
// Windows in the ANSI code page, through the name remembered where it cannot spell it.
std::string PathFromUtf8(std::string_view utf8);

// Fills `out` with bytes drawn by chance, afresh in each run: the keys of hash tables.
void RandomBytes(void* out, std::size_t count);

// Takes what the process needs later, when memory may be short; called once, first.
void Start(int argc, char** argv);
// Ends the process with `status`.
[[noreturn]] void Exit(int status);

// The parameters after the program's name; empty ones are not counted.
std::vector<std::string> Parameters();
// The arguments after the program's name as the user gave them, empty ones included: on
// Windows the wide command line split by the rules most programs follow, each in the ANSI
// code page as a name Windows hands up.
std::vector<std::string> Arguments();

// The executable's file name without folders; lives as long as the process.
const char* ExecutableName();
// Where the executable's image starts in memory.
std::uintptr_t LoadAddress();

}  // namespace platform
