#include <windows.h>

#include <cstring>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

char executable_name[MAX_PATH * 3] = "unzrq.exe";

// The report's texts are UTF-8, so the module's own wide name is turned into UTF-8 as well.
void TakeExecutableName() {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return;
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p != 0; ++p) {
    if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
  }
  char utf8[sizeof executable_name];
  if (WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr) <= 0) return;
  std::memcpy(executable_name, utf8, sizeof executable_name);
}

}  // namespace

const char* const kPathSeparators = "\\:/";

// The wide command line, as the parent gave it: the ANSI one holds look-alikes for what
// the code page cannot spell, a quotation mark or a reverse solidus among them.
std::vector<std::string> Parameters() {
  const std::vector<std::wstring> wide = SplitCommandLine(GetCommandLineW());
  std::vector<std::string> parameters;
  // The program's name comes first, split off by the same rules.
  for (std::size_t i = 1; i < wide.size(); ++i) parameters.push_back(win32::AnsiName(wide[i]));
  return parameters;
}

std::vector<std::string> Arguments() {
  const std::vector<std::wstring> wide = SplitArguments(GetCommandLineW());
  std::vector<std::string> given;
  for (std::size_t i = 1; i < wide.size(); ++i) given.push_back(win32::AnsiName(wide[i]));
  return given;
}

const char* ExecutableName() {
  return executable_name;
}

std::uintptr_t LoadAddress() {
  return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
}

// The command line is read from the system, not from the run time's arguments.
void Start(int, char**) {
  // Failures such as an empty removable drive come back as codes, not as a dialog box that
  // would stop an unattended run. What the parent chose stays.
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  TakeExecutableName();
  GuardInterrupts();
}

void Exit(int status) {
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace platform
