#include "archive/input_copy.h"

#include <algorithm>

namespace archive {

InputFault CopyInput(platform::File in, std::uint64_t size, ArchiveWriter& writer,
                     CopyProgress* progress) {
  std::uint64_t left = size;
  // Asking one byte more than is left shows a file that grows; a plain file's read falls
  // short only at its end.
  for (;;) {
    const std::span<char> room = writer.Room();
    const std::size_t asked =
        static_cast<std::size_t>(std::min<std::uint64_t>(left + 1, room.size()));
    std::size_t done = 0;
    const platform::Code read = platform::Read(in, room.data(), asked, done);
    if (read != platform::kSuccess) return {InputFault::kRead, read};
    if (done > left) return {InputFault::kGrew};
    writer.Put(done);
    left -= done;
    if (progress != nullptr) progress->Copied(done);
    if (done < asked) return {left == 0 ? InputFault::kNone : InputFault::kShrank};
  }
}

}  // namespace archive
