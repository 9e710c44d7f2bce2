// Where zrq extract puts a member: below the folder it unpacks into, with '\' and '/'
// both between folders, and through no link that is there already.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zrq {

// Appends the member's path below the folder to `path`: its name's parts joined by '/',
// without empty and "." parts. False when no part is left.
bool AppendRelativePath(std::string_view name, std::string& path);

// What stands in the way of writing `path` (the folder's prefix `root_length` bytes long,
// then a relative path): none, a file of that name, or a refusal.
enum class Obstacle { kNone, kFile, kRefused };

// Looks at each folder on the path and at the path itself, without following links.
// `why` tells a refusal.
Obstacle FindObstacle(const std::string& path, std::size_t root_length, std::string& why);

// Makes the folders on the path that are missing, each checked to be a folder and no link;
// `why` tells a refusal. `made` is the folder part last made or checked, which needs no
// second look.
bool MakeFolders(const std::string& path, std::size_t root_length, std::string& made,
                 std::string& why);

}  // namespace zrq
