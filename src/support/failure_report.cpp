/*
 * Writes the German report of a failed run to standard error. Each Report function picks a text,
 * by code or fixed, and passes it with the failing address to WriteReport, which formats it in a
 * buffer on the stack.
 */
#include "support/failure_report.h"

#include <cstdio>
#include <cstring>

#include "support/message_output.h"

namespace support {
namespace {

struct CodeText {
  platform::Code code;
  const char* text;
};

constexpr CodeText kTexts[] = {
    {2, "Datei nicht gefunden"},
    {3, "Ungültiger Dateiname"},
    {4, "Zu viele geöffnete Dateien"},
    {5, "Dateizugriff verweigert"},
    {100, "Versuch hinter dem Dateiende zu lesen"},
    {101, "Zu wenig Speicherplatz"},
    {106, "Ungültige numerische Eingabe"},
};

const char kOutOfMemoryText[] = "Zu wenig Arbeitsspeicher";

void WriteReport(const char* class_name, std::uintptr_t where, const char* text) {
  char report[kReportCapacity];
  // Counted from the load address, the offset is the same wherever the module was loaded: 0x401234
  // in a module at 0x400000 gives 00001234.
  const auto offset = static_cast<std::uint32_t>(where - platform::LoadAddress());
  const std::size_t length =
      FormatReport(report, class_name, platform::ExecutableName(), offset, text);
  // Messages still held back come out ahead of the report.
  FlushMessagesQuietly();
  platform::WriteStandardError(report, length);
  platform::WriteStandardError("\r\n", 2);
}

}  // namespace

// The result may point into `scratch`, so it must not be used after that buffer is gone.
const char* ErrorText(platform::Code code, char (&scratch)[32]) {
  for (const CodeText& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  // This fits: 11 characters, at most 10 digits and the closing zero.
  std::snprintf(scratch, sizeof scratch, "E/A-Fehler %u", static_cast<unsigned>(code));
  return scratch;
}

std::size_t FormatReport(char (&out)[kReportCapacity], const char* class_name, const char* module,
                         std::uint32_t offset, const char* text) {
  const std::size_t text_length = std::strlen(text);
  const bool add_stop = text_length != 0 && text[text_length - 1] != '.';
  const int length =
      std::snprintf(out, sizeof out, "Exception %s in Modul %s bei %08X.\r\n%s%s\r\n", class_name,
                    module, static_cast<unsigned>(offset), text, add_stop ? "." : "");
  // snprintf returns the length the whole text would have had, so a report that was cut counts as
  // 511 characters, those that fit before the closing zero.
  if (length < 0) return 0;
  return static_cast<std::size_t>(length) < sizeof out ? static_cast<std::size_t>(length)
                                                       : sizeof out - 1;
}

void ReportInOutError(platform::Code code, std::uintptr_t where) {
  char scratch[32];
  WriteReport("EInOutError", where, ErrorText(code, scratch));
}

void ReportOutOfMemory(std::uintptr_t where) {
  WriteReport("EOutOfMemory", where, kOutOfMemoryText);
}

}  // namespace support
