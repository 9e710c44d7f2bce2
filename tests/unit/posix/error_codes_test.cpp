/*
 * Checks the number that each errno value is turned into, with or without a file being created.
 */
#include "platform/posix/error_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

struct ErrnoCase {
  int error;
  bool creating;
  platform::Code code;
};

TEST(FromErrno, MapsToTheCodesUsersSee) {
  // Creating matters for ENOENT, which gives 3 then and 2 otherwise, while ENOTDIR gives 3 both
  // ways. Different errors may share a code, as EBUSY and ETXTBSY share 32.
  const ErrnoCase cases[] = {
      {0, false, 0},        {ENOENT, false, 2},        {ENOENT, true, 3},   {ENOTDIR, false, 3},
      {ENOTDIR, true, 3},   {EMFILE, false, 4},        {ENFILE, true, 4},   {EACCES, false, 5},
      {EPERM, true, 5},     {EISDIR, true, 5},         {EBADF, false, 6},   {ENOMEM, false, 8},
      {EROFS, true, 19},    {EINVAL, false, 87},       {EPIPE, false, 109}, {ENOSPC, false, 112},
      {EDQUOT, false, 112}, {ENAMETOOLONG, true, 206}, {EFBIG, false, 223}, {EIO, false, 1117},
      {ELOOP, true, 1921},  {EBUSY, false, 32},        {ETXTBSY, true, 32}, {EXDEV, false, 31},
      {ENXIO, true, 31},    {EEXIST, true, 80},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(platform::posix::FromErrno(c.error, c.creating), c.code)
        << "errno " << c.error << (c.creating ? " creating" : "");
  }
}

}  // namespace
