// What only Windows shows of zrq extract: names that its files go by whatever their case
// and their last dots and spaces, and folders held open while members go into them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "beside_unzrq.h"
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

}  // namespace
}  // namespace zrq_test
