/*
 * Turns what zrq_check reports into JSON lines, so that the library can be compared with the
 * command. LibraryCheckJson opens the archive and passes AddLine to zrq_check as its callback,
 * with the string that gathers the lines as context. WithoutSummary brings the command's output to
 * the same form.
 */
#include "library_check.h"

#include "zrq.h"
#include "zrq/json_text.h"

namespace zrq_test {
namespace {

// Indexed by record->action, so the order must follow the values of that field.
const char* const kActions[] = {"write", "skip", "stop"};

int AddLine(void* ctx, const zrq_forecast* record) {
  std::string& text = *static_cast<std::string*>(ctx);
  const std::string_view name(record->name, record->name_len);
  text.append("{\"name\":");
  zrq::AppendJsonText(text, name);
  text.append(",\"name_hex\":");
  zrq::AppendJsonHex(text, name);
  text.append(",\"action\":\"").append(kActions[record->action]).append("\",\"reason\":");
  zrq::AppendJsonText(text, record->reason);
  text.append(",\"code\":").append(std::to_string(record->code));
  text.append(",\"size\":").append(std::to_string(record->size));
  text.append(",\"replaces\":");
  // Members are counted from 1 here: a replaced_index of 0 is written as 1.
  text.append(record->replaces == 0   ? std::string("null")
              : record->replaces == 1 ? std::string("\"there\"")
                                      : std::to_string(record->replaced_index + 1));
  text.append(",\"outside\":").append(record->outside ? "true" : "false");
  if (record->system) text.append(",\"system\":\"").append(record->system).append("\"");
  text.append("}\n");
  return 0;
}

}  // namespace

std::string LibraryCheckJson(const std::string& path, const std::optional<std::string>& folder) {
  zrq_archive* archive = nullptr;
  std::string text;
  const zrq_status opened = zrq_open(&archive, path.c_str());
  zrq_status status = opened;
  // A directory cut short gives no line, as zrq check tells none.
  if (opened == ZRQ_OK || opened == ZRQ_ERR_CUT_SHORT) {
    status = zrq_check(archive, folder ? folder->c_str() : nullptr, AddLine, &text);
  }
  // The message takes the place of any lines gathered, and is fetched before the handle it belongs
  // to is closed.
  if (status != opened) text = zrq_error_message(archive);
  zrq_close(archive);
  return text;
}

std::string WithoutSummary(const std::string& json_lines) {
  std::string lines;
  for (const char c : json_lines.substr(0, json_lines.rfind("{\"summary\":true"))) {
    if (c != '\r') lines.push_back(c);
  }
  return lines;
}

}  // namespace zrq_test
