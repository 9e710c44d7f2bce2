#pragma once

#include "archive/archive.h"

namespace cli {

// Unpacks every member of the archive, whose header has just passed CheckHeader, into the
// current folder, telling each on the console.
void ExtractAll(archive::Archive& archive);

}  // namespace cli
