/*
 * Asks the platform once whether text output is UTF-8 and passes that answer to the archive
 * functions that format names.
 */
#include "zrq/shown_name.h"

#include "platform/platform.h"

namespace zrq {

bool TextIsUtf8() {
  static const bool utf8 = platform::TextIsUtf8();
  return utf8;
}

std::string Shown(std::string_view name) {
  return archive::Shown(name, TextIsUtf8());
}

void AppendShown(std::string& to, std::string_view name) {
  archive::AppendShown(to, name, TextIsUtf8());
}

}  // namespace zrq
