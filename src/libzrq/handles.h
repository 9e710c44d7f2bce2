// What the C interface's handles hold: the core's own objects, and why the last call on
// each failed. Every entry point runs its body through Guarded, which turns the core's
// failures into a status and a message, so that no C++ exception leaves the library.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/failure_text.h"
#include "archive/last_by_key.h"
#include "archive/names.h"
#include "support/in_out_error.h"
#include "support/input_file.h"
#include "zrq.h"

namespace libzrq {

// Why the last call on a handle failed: "" after a success.
struct Failure {
  std::string message;

  zrq_status Fail(zrq_status status, std::string text) {
    message = std::move(text);
    return status;
  }
};

// The status of a failure the core raised with `code`.
zrq_status StatusOfCode(platform::Code code);

// Runs `body`, which returns a status; a failure raised on the way is told as "what: why".
template <class Body>
zrq_status Guarded(Failure& failure, const std::string& what, Body&& body) {
  try {
    failure.message.clear();
    return body();
  } catch (const support::EInOutError& error) {
    return failure.Fail(StatusOfCode(error.Code()),
                        what + ": " + archive::FailureText(error.Code()));
  } catch (const std::bad_alloc&) {
    return failure.Fail(ZRQ_ERR_MEMORY, "out of memory");
  } catch (const std::exception& error) {
    return failure.Fail(ZRQ_ERR_SYSTEM, what + ": " + error.what());
  }
}

// Makes a handle for `out`; false when memory ran out.
template <class Handle>
bool Make(Handle** out) {
  *out = new (std::nothrow) Handle;
  return *out != nullptr;
}

// What a message names a member by: its name, or its place for an empty one.
std::string MemberText(const archive::EntryList& entries, std::size_t index);

}  // namespace libzrq

struct zrq_archive {
  libzrq::Failure failure;
  // How messages name the archive: its path, or what it was read from.
  std::string path;
  std::unique_ptr<support::ByteSource> source;
  archive::Archive archive;
  bool cut = false;
  std::uint64_t cut_at = 0;
  // Built when first asked for.
  std::vector<zrq_entry> all;
  std::unique_ptr<archive::FileKeys> keys;
  std::unique_ptr<archive::LastByKey<archive::FileKeys>> last;
};
