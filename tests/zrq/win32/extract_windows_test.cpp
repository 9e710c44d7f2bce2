// What only Windows shows of zrq extract: names that its files go by whatever their case
// and their last dots and spaces, and folders held open while members go into them, and
// whatever takes their place meanwhile.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "beside_unzrq.h"
#include "platform/folder_handles.h"
#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

// unzrq opens the file of the first name again and keeps that name; zrq writes only the
// last member, under its own name.
TEST(ZrqExtractWindows, LeavesWhatUnzrqLeavesOfNamesForOneFile) {
  const BesideUnzrq rows[] = {
      {.name = "case",
       .members = {{"A.txt", "first"}, {"a.txt", "last"}},
       .unlike_unzrq = {{"A.txt", "<none>"}, {"a.txt", "last"}}},
      {.name = "a last dot", .members = {{"x.", "first"}, {"x", "last"}}},
      {.name = "last dots and spaces", .members = {{"y ", "first"}, {"y. .", "last"}}},
      {.name = "case and separators",
       .members = {{"Sub\\f", "first"}, {"SUB/F", "last"}},
       .before = {{"Sub", "<folder>"}},
       .unlike_unzrq = {{"Sub/f", "<none>"}, {"Sub/F", "last"}}},
  };
  for (const BesideUnzrq& row : rows) ExpectAsUnzrqLeaves(row);
}

// CMake names programs by their Unix paths; under Wine, drive Z: is the Unix root.
std::wstring ProgramPath(const std::string& path) {
  std::wstring wide(path.begin(), path.end());
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide[0] == L'\\' ? L"Z:" + wide : wide;
}

// An archive of `head` and then `size` bytes, of which only `tail` at the end is written.
void PutSparse(const std::string& path, std::uint64_t size, const std::string& head,
               const std::string& tail) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &written, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size - tail.size());
  SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
  WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr);
  CloseHandle(file);
}

// zrq is held still once the large member's file is there: the folder it goes into cannot
// be moved away then, so no link can take its place.
TEST(ZrqExtractWindows, AFolderHeldByTheRunCannotBeMoved) {
  WorkFolder folder;
  constexpr std::uint32_t kBig = 200u << 20;
  const std::string head =
      zrq::Build({}, {.directory = zrq::Entry("a\\big", kBig) + zrq::Entry("a\\late", 4)});
  PutSparse(folder.Path("a.zrq"), head.size() + kBig + 4, head, "late");
  folder.MakeFolder("d");
  std::wstring line = L"\"" + ProgramPath(ZRQ_EXE) + L"\" extract -C d a.zrq";
  const std::wstring cwd = std::filesystem::path(folder.Path("")).wstring();
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  ASSERT_TRUE(CreateProcessW(ProgramPath(ZRQ_EXE).c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                             nullptr, cwd.c_str(), &startup, &child));
  const std::string big = folder.Path("d\\a\\big");
  while (GetFileAttributesA(big.c_str()) == INVALID_FILE_ATTRIBUTES &&
         WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT) {
  }
  SuspendThread(child.hThread);
  EXPECT_EQ(GetFileAttributesA(folder.Path("d\\a\\late").c_str()), INVALID_FILE_ATTRIBUTES)
      << "held still too late";
  EXPECT_FALSE(MoveFileA(folder.Path("d\\a").c_str(), folder.Path("d\\a.real").c_str()));
  ResumeThread(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(folder.Read("d\\a\\late"), "late");
  EXPECT_EQ(std::filesystem::file_size(big), kBig);
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// Runs `script` in the host's shell in `folder`. Wine makes no junction and no symbolic link
// (FSCTL_SET_REPARSE_POINT is not supported there, CreateSymbolicLinkW does nothing), but
// it shows a link of the host's to a folder as a reparse point, and the host renames a
// folder that Wine's sharing keeps in place. Wine hands up no handle of a host program, so
// the script's status in a file tells that it is done.
void OnTheHost(const WorkFolder& folder, const std::string& script) {
  const std::string done = folder.Path("host.status");
  const std::string wrapped = script + "; echo $? >host.tmp && mv host.tmp host.status";
  std::wstring line = L"/bin/sh -c \"" + std::wstring(wrapped.begin(), wrapped.end()) + L"\"";
  const std::wstring cwd = std::filesystem::path(folder.Path("")).wstring();
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  ASSERT_TRUE(CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             cwd.c_str(), &startup, &child));
  while (GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(1);
  EXPECT_EQ(folder.Read("host.status"), "0\n") << script;
  DeleteFileA(done.c_str());
}

using platform::Folder;
using platform::PathKind;

// Each call on a held folder, on what stands under the name: a folder made or opened, a file
// made, found, renamed over or removed, and names that would lead out of the folder refused.
TEST(HeldFolderWindows, EachCallActsOnTheNameInTheFolder) {
  WorkFolder work;
  work.MakeFolder("root\\folder");
  work.Put("root\\file", "old");
  Folder root;
  ASSERT_EQ(platform::OpenFolder(work.Path("root"), root), platform::kSuccess);
  const struct {
    const char* name;
    bool make;
    PathKind found;
  } opens[] = {
      {"new", true, PathKind::kFolder},    {"new", false, PathKind::kFolder},
      {"NEW. ", false, PathKind::kFolder}, {"folder", true, PathKind::kFolder},
      {"none", false, PathKind::kMissing}, {"file", true, PathKind::kFile},
      {"file", false, PathKind::kFile},
  };
  for (const auto& row : opens) {
    Folder folder;
    PathKind found = PathKind::kLink;
    EXPECT_EQ(platform::OpenFolderIn(root, row.name, row.make, folder, found), platform::kSuccess)
        << row.name;
    EXPECT_EQ(found, row.found) << row.name;
    EXPECT_EQ(folder.IsOpen(), row.found == PathKind::kFolder) << row.name;
    platform::CloseFolder(folder);
  }
  for (const char* name : {"..", ".", "new\\deeper", "new/deeper", "*"}) {
    Folder folder;
    PathKind found = PathKind::kMissing;
    EXPECT_EQ(platform::OpenFolderIn(root, name, true, folder, found), ERROR_INVALID_NAME) << name;
    EXPECT_FALSE(folder.IsOpen()) << name;
  }

  platform::File file;
  EXPECT_EQ(platform::CreateIn(root, "made.", file), platform::kSuccess);
  std::size_t done = 0;
  EXPECT_EQ(platform::WriteAll(file, "new", 3, done), platform::kSuccess);
  EXPECT_EQ(platform::Close(file), platform::kSuccess);
  for (const char* name : {"made", "folder", "file"}) {
    EXPECT_EQ(platform::CreateIn(root, name, file), platform::kAlreadyExists) << name;
  }
  PathKind kind = PathKind::kMissing;
  platform::FileIdentity identity, by_path;
  EXPECT_EQ(platform::StatusIn(root, "file", kind, identity), platform::kSuccess);
  EXPECT_EQ(kind, PathKind::kFile);
  EXPECT_EQ(platform::IdentifyPath(work.Path("root\\file"), by_path), platform::kSuccess);
  EXPECT_EQ(identity, by_path);
  EXPECT_EQ(platform::StatusIn(root, "folder", kind, identity), platform::kSuccess);
  EXPECT_EQ(kind, PathKind::kFolder);
  EXPECT_EQ(platform::StatusIn(root, "none", kind, identity), platform::kSuccess);
  EXPECT_EQ(kind, PathKind::kMissing);

  std::string unique;
  EXPECT_EQ(platform::CreateUniqueIn(root, file, unique), platform::kSuccess);
  EXPECT_EQ(platform::Close(file), platform::kSuccess);
  EXPECT_EQ(platform::RenameIn(root, "made", "file"), platform::kSuccess);
  EXPECT_NE(platform::RenameIn(root, unique, "folder"), platform::kSuccess);
  EXPECT_EQ(platform::RemoveIn(root, unique), platform::kSuccess);
  EXPECT_NE(platform::RemoveIn(root, "folder"), platform::kSuccess);
  EXPECT_EQ(platform::RemoveIn(root, "none"), static_cast<platform::Code>(ERROR_FILE_NOT_FOUND));
  platform::CloseFolder(root);
  EXPECT_EQ(work.Tree("root"), (std::map<std::string, std::string>{
                                   {"file", "new"}, {"folder", "<folder>"}, {"new", "<folder>"}}));
}

// A folder made and held, then moved away on the host and a link put in its place: what
// goes into it, and a folder made in it, land where it is now, and the link itself is
// never taken for a folder. Wine renames and removes by paths it keeps, so those two are
// not tried here.
TEST(HeldFolderWindows, WhatGoesIntoAHeldFolderFollowsNoLinkInItsPlace) {
  if (!UnderWine()) GTEST_SKIP() << "the host makes the link, and only under Wine";
  WorkFolder work;
  work.MakeFolder("root");
  work.MakeFolder("outside");
  Folder root, held;
  PathKind found = PathKind::kMissing;
  ASSERT_EQ(platform::OpenFolder(work.Path("root"), root), platform::kSuccess);
  ASSERT_EQ(platform::OpenFolderIn(root, "a", true, held, found), platform::kSuccess);
  ASSERT_EQ(found, PathKind::kFolder);
  OnTheHost(work, "mv root/a root/a.real && ln -s ../outside root/a");
  EXPECT_NE(GetFileAttributesA(work.Path("root\\a").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u)
      << "the path leads through the link now";

  platform::File file;
  std::size_t done = 0;
  ASSERT_EQ(platform::CreateIn(held, "f", file), platform::kSuccess);
  EXPECT_EQ(platform::WriteAll(file, "f", 1, done), platform::kSuccess);
  EXPECT_EQ(platform::Close(file), platform::kSuccess);
  Folder sub;
  EXPECT_EQ(platform::OpenFolderIn(held, "sub", true, sub, found), platform::kSuccess);
  EXPECT_EQ(found, PathKind::kFolder);
  platform::CloseFolder(sub);
  PathKind kind = PathKind::kMissing;
  platform::FileIdentity identity;
  // Not "f": Wine finds no more than its kind, as it asks the file's other fields by a path.
  EXPECT_EQ(platform::StatusIn(held, "sub", kind, identity), platform::kSuccess);
  EXPECT_EQ(kind, PathKind::kFolder);

  EXPECT_EQ(platform::StatusIn(root, "a", kind, identity), platform::kSuccess);
  EXPECT_EQ(kind, PathKind::kLink);
  Folder link;
  EXPECT_EQ(platform::OpenFolderIn(root, "a", true, link, found), platform::kSuccess);
  EXPECT_EQ(found, PathKind::kLink);
  EXPECT_FALSE(link.IsOpen());
  platform::CloseFolder(held);
  platform::CloseFolder(root);
  EXPECT_EQ(work.Tree("outside"), (std::map<std::string, std::string>{}));
  EXPECT_EQ(work.Tree("root\\a.real"),
            (std::map<std::string, std::string>{{"f", "f"}, {"sub", "<folder>"}}));
}

// zrq held still once the large member's file is there, as the POSIX test holds it; the
// host then moves the folder away and puts a link to another in its place. The next member
// goes where the folder is now, and nothing into the other.
TEST(ZrqExtractWindows, AFolderSwappedForALinkMidRunLeadsNowhere) {
  if (!UnderWine()) GTEST_SKIP() << "the host makes the link, and only under Wine";
  WorkFolder folder;
  constexpr std::uint32_t kBig = 200u << 20;
  const std::string head =
      zrq::Build({}, {.directory = zrq::Entry("a\\big", kBig) + zrq::Entry("a\\evil", 4)});
  PutSparse(folder.Path("a.zrq"), head.size() + kBig + 4, head, "evil");
  folder.MakeFolder("d");
  folder.MakeFolder("outside");
  std::wstring line = L"\"" + ProgramPath(ZRQ_EXE) + L"\" extract -C d a.zrq";
  const std::wstring cwd = std::filesystem::path(folder.Path("")).wstring();
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  ASSERT_TRUE(CreateProcessW(ProgramPath(ZRQ_EXE).c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                             nullptr, cwd.c_str(), &startup, &child));
  const std::string big = folder.Path("d\\a\\big");
  bool ended = false;
  while (!ended && GetFileAttributesA(big.c_str()) == INVALID_FILE_ATTRIBUTES)
    ended = WaitForSingleObject(child.hProcess, 0) != WAIT_TIMEOUT;
  EXPECT_FALSE(ended) << "zrq ended before it wrote a\\big";
  SuspendThread(child.hThread);
  EXPECT_EQ(GetFileAttributesA(folder.Path("d\\a\\evil").c_str()), INVALID_FILE_ATTRIBUTES)
      << "held still too late";
  OnTheHost(folder, "mv d/a d/a.real && ln -s ../outside d/a");
  ResumeThread(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(folder.Tree("outside"), (std::map<std::string, std::string>{}));
  EXPECT_EQ(folder.Read("d\\a.real\\evil"), "evil");
  EXPECT_EQ(std::filesystem::file_size(folder.Path("d\\a.real\\big")), kBig);
}

}  // namespace
}  // namespace zrq_test
