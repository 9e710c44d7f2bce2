/*
 * Checks the text given for an error code and the report laid out around such a text, its cut to a
 * fixed buffer included.
 */
#include "support/failure_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
  platform::Code code;
  const char* text;
};

TEST(ErrorText, NamesEachCode) {
  // Seven codes have a text of their own; the other rows get the number in decimal. The largest,
  // 4294967295, makes 21 characters, which fit scratch with their terminator.
  const TextCase cases[] = {
      {2, "Datei nicht gefunden"},
      {3, "Ungültiger Dateiname"},
      {4, "Zu viele geöffnete Dateien"},
      {5, "Dateizugriff verweigert"},
      {100, "Versuch hinter dem Dateiende zu lesen"},
      {101, "Zu wenig Speicherplatz"},
      {106, "Ungültige numerische Eingabe"},
      {1, "E/A-Fehler 1"},
      {32, "E/A-Fehler 32"},
      {105, "E/A-Fehler 105"},
      {4294967295u, "E/A-Fehler 4294967295"},
  };
  for (const TextCase& c : cases) {
    char scratch[32];
    EXPECT_STREQ(support::ErrorText(c.code, scratch), c.text) << c.code;
  }
}

struct ReportCase {
  const char* text;
  std::uint32_t offset;
  const char* report;
};

TEST(FormatReport, LaysOutClassModuleOffsetAndText) {
  // The offset is padded to eight hexadecimal digits. A stop is added after the text unless the
  // text ends in one or is empty.
  const ReportCase cases[] = {
      {"Datei nicht gefunden", 0x1A2B,
       "Exception EInOutError in Modul unzrq bei 00001A2B.\r\nDatei nicht gefunden.\r\n"},
      {"ends in a stop.", 0xFFFFFFFF,
       "Exception EInOutError in Modul unzrq bei FFFFFFFF.\r\nends in a stop.\r\n"},
      {"", 0, "Exception EInOutError in Modul unzrq bei 00000000.\r\n\r\n"},
  };
  for (const ReportCase& c : cases) {
    char out[support::kReportCapacity];
    const std::size_t length = support::FormatReport(out, "EInOutError", "unzrq", c.offset, c.text);
    EXPECT_EQ(std::string(out, length), c.report);
  }
}

TEST(FormatReport, TruncatesWithinItsBuffer) {
  char out[support::kReportCapacity];
  const std::string module(2 * support::kReportCapacity, 'm');
  // The module's name alone is twice the buffer, so the report is cut; the length returned leaves
  // out the terminator, which takes the last byte.
  const std::size_t length = support::FormatReport(out, "EInOutError", module.c_str(), 0, "x");
  EXPECT_EQ(length, support::kReportCapacity - 1);
  EXPECT_EQ(out[length], '\0');
}

}  // namespace
