/* Walks every entry of an archive through zrq_entries, touching each name and size. */
#include <stdio.h>
#include <zrq.h>

int main(int argc, char **argv) {
  zrq_archive *archive = NULL;
  const zrq_entry *entries;
  size_t count, i, bytes = 0;
  unsigned long long size = 0;
  if (argc != 2) return 2;
  if (zrq_open(&archive, argv[1]) != ZRQ_OK || zrq_entries(archive, &entries, &count) != ZRQ_OK) {
    fprintf(stderr, "%s\n", zrq_error_message(archive));
    return 1;
  }
  for (i = 0; i < count; i++) {
    bytes += entries[i].name_len + (unsigned char)entries[i].name[0];
    size += entries[i].size;
  }
  printf("%zu members, %zu, %llu\n", count, bytes, size);
  zrq_close(archive);
  return 0;
}
