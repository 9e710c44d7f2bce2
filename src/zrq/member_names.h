// The names zrq create gives members: only those that unzrq writes, on POSIX and on
// Windows alike.
#pragma once

#include <string>
#include <string_view>

namespace zrq {

// Why a member may not bear `name`; empty when it may.
std::string NameRefusal(std::string_view name);

}  // namespace zrq
