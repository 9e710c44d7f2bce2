/* Copies one member of an archive to a new file through zrq_copy_to_fd. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <zrq.h>

int main(int argc, char **argv) {
  zrq_archive *archive = NULL;
  size_t index;
  int fd, failed;
  if (argc != 4) return 2;
  if (zrq_open(&archive, argv[1]) != ZRQ_OK || zrq_find(archive, argv[2], &index) != ZRQ_OK) {
    fprintf(stderr, "%s\n", zrq_error_message(archive));
    return 1;
  }
  fd = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  /* Stops at the first failure, so nothing is copied without a descriptor; close counts too, as
     some file systems report a failed write only there. */
  failed = fd < 0 || zrq_copy_to_fd(archive, index, fd) != ZRQ_OK || close(fd) != 0;
  if (failed) fprintf(stderr, "%s\n", zrq_error_message(archive));
  zrq_close(archive);
  /* 0 or 1 here; 2 means a wrong argument count. */
  return failed;
}
