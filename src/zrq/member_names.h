// The names zrq create gives members: only those that come back as the files they were
// made from, through unzrq and zrq extract, on POSIX and on Windows alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zrq {

// Why a member may not bear `name`, a file's name on this system; empty when it may.
std::string NameRefusal(std::string_view name);

// Why each of `names`, in order, may not be a member after the ones before it that may:
// it names the same file as one of those on some system. Empty where it may.
std::vector<std::string> ClashRefusals(const std::vector<std::string>& names);

}  // namespace zrq
