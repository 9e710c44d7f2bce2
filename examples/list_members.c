/* Lists an archive's members with their sizes, then writes them below a folder. */
#include <stdio.h>
#include <zrq.h>

/* Handed to zrq_extract as its callback; ctx is the NULL given there, so it goes unused. */
static int tell(void *ctx, const zrq_member_result *result) {
  (void)ctx;
  if (result->outcome != ZRQ_WRITTEN) printf("%s: %s\n", result->name, result->message);
  return 0;
}

int main(int argc, char **argv) {
  zrq_archive *archive = NULL;
  const zrq_entry *entries;
  size_t count, i;
  zrq_status status;
  if (argc != 3) {
    fprintf(stderr, "usage: %s ARCHIVE FOLDER\n", argv[0]);
    return 2;
  }
  status = zrq_open(&archive, argv[1]);
  /* Each later step runs only while status is ZRQ_OK, so entries and count are read only after
     zrq_entries succeeded, and the first failure sets the message and exit code below. */
  if (status == ZRQ_OK) status = zrq_entries(archive, &entries, &count);
  if (status == ZRQ_OK) {
    for (i = 0; i < count; i++)
      printf("%10llu %s\n", (unsigned long long)entries[i].size, entries[i].name);
    status = zrq_extract(archive, argv[2], ZRQ_SKIP_EXISTING, tell, NULL);
  }
  if (status != ZRQ_OK) fprintf(stderr, "%s\n", zrq_error_message(archive));
  zrq_close(archive);
  return status == ZRQ_OK ? 0 : 1;
}
