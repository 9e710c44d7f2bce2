#pragma once

namespace archive {

// Unpacks every member of the open archive, whose header has just passed CheckHeader,
// into the current folder.
void ExtractAll();

}  // namespace archive
