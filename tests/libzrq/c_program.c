/* A C99 program on libzrq's header alone: it reads a one-member archive from memory and
 * prints the library's version and the member. Each build of the tests links it to the
 * library its own way; all must print the same line. */
#include <stdio.h>
#include <string.h>

#include "zrq.h"

#define STRINGIZE(x) #x
#define VERSION_TEXT(major, minor, patch) STRINGIZE(major) "." STRINGIZE(minor) "." STRINGIZE(patch)

/* "VXBG", the directory's size, the name "hi.txt" and its size, then its 3 bytes. */
static const unsigned char archive_bytes[] = {'V', 'X', 'B', 'G', 11, 0, 0, 0, 'h', 'i', '.',
                                              't', 'x', 't', 0,   3,  0, 0, 0, 'h', 'e', 'y'};

static int fail(const char* what, zrq_archive* archive) {
  fprintf(stderr, "c_program: %s: %s\n", what, archive ? zrq_error_message(archive) : "");
  zrq_close(archive);
  return 1;
}

int main(void) {
  zrq_archive* archive = NULL;
  zrq_entry entry;
  size_t index = 0;
  size_t got = 0;
  char data[8] = {0};
  const char* header_version =
      VERSION_TEXT(ZRQ_VERSION_MAJOR, ZRQ_VERSION_MINOR, ZRQ_VERSION_PATCH);

  if (strcmp(zrq_version(), header_version) != 0) {
    fprintf(stderr, "c_program: the library is %s, the header %s\n", zrq_version(), header_version);
    return 1;
  }
  if (zrq_open_memory(&archive, archive_bytes, sizeof archive_bytes) != ZRQ_OK) {
    return fail("zrq_open_memory", archive);
  }
  if (zrq_count(archive) != 1 || zrq_get_entry(archive, 0, &entry) != ZRQ_OK) {
    return fail("zrq_get_entry", archive);
  }
  if (zrq_find(archive, "hi.txt", &index) != ZRQ_OK || index != 0) {
    return fail("zrq_find", archive);
  }
  if (zrq_read(archive, index, 0, data, sizeof data, &got) != ZRQ_OK || got != entry.size) {
    return fail("zrq_read", archive);
  }
  printf("libzrq %s: %s, %u bytes: %.*s\n", zrq_version(), entry.name, (unsigned)entry.size,
         (int)got, data);
  zrq_close(archive);
  return 0;
}
