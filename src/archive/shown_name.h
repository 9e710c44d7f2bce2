// Names as they are shown to people. A name is bytes that anyone may have put in an
// archive: every byte that a terminal would act on, or could not show as text, is shown
// as \xHH instead, and a backslash as \\, so that no name moves the cursor, retitles the
// window, hides a line or passes for another name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "archive/entry_list.h"

namespace archive {

// For output read as UTF-8 (`utf8`) or as nothing surer than ASCII.
std::string Shown(std::string_view name, bool utf8);
// The same put at the end of `to`, which a long output builds with no string a name.
void AppendShown(std::string& to, std::string_view name, bool utf8);

// "member N (NAME)": a member by its place and its name, as told.
std::string MemberCalled(const EntryList& entries, bool utf8, std::size_t index);

}  // namespace archive
