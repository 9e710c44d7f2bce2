/*
 * Carries names between the wide form of Windows and the ANSI bytes callers hold, so that a name
 * the code page cannot spell still finds its file. AnsiName spells a wide name and, where that
 * loses something, stores the original in a map under the spelling; WidePath looks there first and
 * otherwise converts the bytes. PathFromUtf8 ends in AnsiName, so its results lead back the same
 * way. The map is shared between threads and is touched only under remembered_lock.
 */
#include "platform/win32/wide_path.h"

#include <windows.h>

#include <map>
#include <mutex>

#include "platform/platform.h"

namespace platform::win32 {
namespace {

// Spellings that hold a '?' for a character the code page has not; the library may be
// asked from several threads.
std::map<std::string, std::wstring>& Remembered() {
  static std::map<std::string, std::wstring> names;
  return names;
}
std::mutex remembered_lock;

// The first call measures and the second fills. The size is passed along, so no closing zero is
// counted, and an empty or refused name gives an empty string.
std::string Convert(const std::wstring& wide, DWORD flags, const char* fallback, BOOL* lossy) {
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, fallback, lossy);
  std::string ansi(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_ACP, flags, wide.data(), size, ansi.data(), length, fallback, lossy);
  }
  return ansi;
}

// UTF-8 spells every character but a lone surrogate, and takes neither the flag nor the
// fallback character.
std::string SpellInUtf8(std::wstring wide, bool& exact) {
  exact = true;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // A pair is stepped over whole. A half on its own becomes '?': "a" followed by a lone 0xD800
    // gives "a?" and is inexact.
    const bool high = IS_HIGH_SURROGATE(wide[i]);
    if (high && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1])) {
      ++i;
    } else if (high || IS_LOW_SURROGATE(wide[i])) {
      wide[i] = L'?';
      exact = false;
    }
  }
  return Convert(wide, 0, nullptr, nullptr);
}

// No best fit: a character the code page has not becomes '?', never a look-alike.
std::string Spell(const std::wstring& wide, bool& exact) {
  if (GetACP() == CP_UTF8) return SpellInUtf8(wide, exact);
  BOOL lossy = FALSE;
  std::string ansi = Convert(wide, WC_NO_BEST_FIT_CHARS, "?", &lossy);
  exact = !lossy;
  return ansi;
}

}  // namespace

std::wstring WidePath(const std::string& path) {
  // Every remembered spelling holds a '?', so other paths need neither the lock nor the search.
  if (path.find('?') != std::string::npos) {
    const std::lock_guard<std::mutex> hold(remembered_lock);
    const auto found = Remembered().find(path);
    if (found != Remembered().end()) return found->second;
  }
  if (path.empty()) return std::wstring();
  const int size = static_cast<int>(path.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0);
  std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 0, L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, path.data(), size, wide.data(), length);
  return wide;
}

std::string AnsiName(const std::wstring& name) {
  bool exact = true;
  std::string spelled = Spell(name, exact);
  const std::lock_guard<std::mutex> hold(remembered_lock);
  // An exact name can hold a '?' of its own, as the pattern "a?.txt" does. An entry left under
  // that spelling by an earlier lossy name would make WidePath return that other name, so it is
  // removed.
  if (exact) {
    Remembered().erase(spelled);
  } else {
    Remembered()[spelled] = name;
  }
  return spelled;
}

}  // namespace platform::win32

namespace platform {

std::string PathFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 0, L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return win32::AnsiName(wide);
}

}  // namespace platform
