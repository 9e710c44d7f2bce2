/*
 * Turns the core's failure codes into the interface's statuses, and statuses into fixed texts. The
 * texts are literals: they need no handle and are not freed.
 */
#include "libzrq/handles.h"
#include "support/in_out_error.h"

namespace libzrq {

zrq_status StatusOfCode(platform::Code code) {
  switch (code) {
    case support::kReadPastEnd:
      return ZRQ_ERR_CUT_SHORT;
    case support::kSeekBack:
      return ZRQ_ERR_PASSED;
    case 8:
      return ZRQ_ERR_MEMORY;
    default:
      return ZRQ_ERR_SYSTEM;
  }
}

// Indexes count from 0 but the place told counts from 1, so an unnamed member at index 0 is
// "member 1".
std::string MemberText(const archive::EntryList& entries, std::size_t index) {
  const std::string_view name = entries[index].Name;
  return name.empty() ? "member " + std::to_string(index + 1) : std::string(name);
}

}  // namespace libzrq

const char* zrq_version(void) {
  return ZRQ_LIBRARY_VERSION;
}

const char* zrq_status_text(zrq_status status) {
  // There is no default: a value that none of the cases names falls out of the switch to the last
  // return.
  switch (status) {
    case ZRQ_OK:
      return "success";
    case ZRQ_ERR_ARGUMENT:
      return "invalid argument";
    case ZRQ_ERR_MEMORY:
      return "out of memory";
    case ZRQ_ERR_SYSTEM:
      return "the system refused";
    case ZRQ_ERR_NOT_ARCHIVE:
      return "not a ZRQ archive";
    case ZRQ_ERR_CUT_SHORT:
      return "the archive is cut short";
    case ZRQ_ERR_NOT_FOUND:
      return "no such member";
    case ZRQ_ERR_PASSED:
      return "the stream has passed the member's data";
    case ZRQ_ERR_REFUSED:
      return "refused";
    case ZRQ_ERR_EXISTS:
      return "a file exists";
    case ZRQ_ERR_TOO_LARGE:
      return "too large for the format";
    case ZRQ_ERR_STATE:
      return "not possible now";
    case ZRQ_ERR_ABORTED:
      return "stopped by the caller";
  }
  return "unknown status";
}
