// Folders held open, so that what goes into them lands where they were found, whatever
// becomes of the path that led there: the way zrq extract writes below a folder through no
// link, even one swapped in while it runs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace platform {

// An open folder: `value` is the platform's handle, -1 when closed; `path` is the path it
// was reached by, for calls that take paths while the held folder keeps it in place.
struct Folder {
  std::intptr_t value = -1;
  std::string path;
  bool IsOpen() const { return value != -1; }
};

// Opens the folder the user named ("" for the current one), following a link to it.
Code OpenFolder(const std::string& path, Folder& folder);

// Opens the folder `name` (one part of a path) in `parent`, never through a link; with
// `make`, makes it first where nothing is there. kSuccess with `found` kFolder when it is
// open; kSuccess with `found` telling what stands there instead (kMissing without `make`,
// kLink, kFile, kOther) when it is not; the platform's code on any other failure.
Code OpenFolderIn(const Folder& parent, const std::string& name, bool make, Folder& folder,
                  PathKind& found);

void CloseFolder(Folder& folder);

// What is under `name` in `folder`, a link never followed; a file's identity too.
Code StatusIn(const Folder& folder, const std::string& name, PathKind& kind,
              FileIdentity& identity);

// Creates a new file `name` in `folder` for writing; kAlreadyExists when anything is
// there, a link included, which is never followed.
Code CreateIn(const Folder& folder, const std::string& name, File& file);
// The same under a name no one uses in `folder`, which it tells.
Code CreateUniqueIn(const Folder& folder, File& file, std::string& name);
// Opens the plain file `name` in `folder` to be read, never through a link.
Code OpenToReadIn(const Folder& folder, const std::string& name, File& file);
// Renames `from` to `to` in `folder`, replacing a file there in one step.
Code RenameIn(const Folder& folder, const std::string& from, const std::string& to);
Code RemoveIn(const Folder& folder, const std::string& name);

// As RemoveOnInterrupt(path), for the file `name` in `folder`, which stays open meanwhile;
// RemoveOnInterrupt("") clears it.
void RemoveOnInterrupt(const Folder& folder, const std::string& name);

}  // namespace platform
