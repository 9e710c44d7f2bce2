/* The fastest a program can create many small files in one folder, to set zrq extract -j N
 * beside: no archive is read, only the files are made, in one of three ways.
 *   create_ceiling FOLDER COUNT SIZE threads N   open, write, close in N threads
 *   create_ceiling FOLDER COUNT SIZE mknod N     mknodat in N threads (SIZE 0 only)
 *   create_ceiling FOLDER COUNT SIZE uring DEPTH [WORKERS]
 *     one thread, DEPTH files in flight in io_uring, its io-wq at most WORKERS threads
 * Names are those of bench/run.sh's sets: 48 digits for empty files, m000000 on for others.
 * FOLDER must exist and be empty; nothing is printed but errors. */
#include <errno.h>
#include <fcntl.h>
#include <liburing.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { NAME_MAX_SIZE = 64, MAX_SIZE = 1024 };
static const int CREATE_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

static int dir_fd;
static long count;
static size_t size;
static char data[MAX_SIZE];
static atomic_long next_index;

static void fail(const char* what, long index, int error) {
  if (index < 0)
    fprintf(stderr, "create_ceiling: %s: %s\n", what, strerror(error));
  else
    fprintf(stderr, "create_ceiling: %s of file %ld: %s\n", what, index, strerror(error));
  exit(1);
}

static void name_of(long index, char* name) {
  if (size == 0)
    snprintf(name, NAME_MAX_SIZE, "%048ld", index);
  else
    snprintf(name, NAME_MAX_SIZE, "m%06ld", index);
}

/* Each thread takes the next index, so a slow file holds up no other thread's share. */
static void* open_write_close(void* unused) {
  char name[NAME_MAX_SIZE];
  (void)unused;
  for (long i; (i = atomic_fetch_add(&next_index, 1)) < count;) {
    name_of(i, name);
    int fd = openat(dir_fd, name, CREATE_FLAGS, 0644);
    if (fd < 0) fail("open", i, errno);
    if (size > 0 && write(fd, data, size) != (ssize_t)size) fail("write", i, errno);
    if (close(fd) != 0) fail("close", i, errno);
  }
  return NULL;
}

/* One call in place of open and close: no descriptor, no struct file to make and free. */
static void* make_node(void* unused) {
  char name[NAME_MAX_SIZE];
  (void)unused;
  for (long i; (i = atomic_fetch_add(&next_index, 1)) < count;) {
    name_of(i, name);
    if (mknodat(dir_fd, name, S_IFREG | 0644, 0) != 0) fail("mknod", i, errno);
  }
  return NULL;
}

static void run_threads(void* (*work)(void*), int n) {
  pthread_t threads[256];
  if (n < 1 || n > 256) {
    fprintf(stderr, "create_ceiling: 1 to 256 threads\n");
    exit(2);
  }
  for (int t = 1; t < n; ++t) {
    int error = pthread_create(&threads[t], NULL, work, NULL);
    if (error != 0) fail("thread", t, error);
  }
  work(NULL); /* the main thread is the first worker, so N = 1 starts no thread */
  for (int t = 1; t < n; ++t) pthread_join(threads[t], NULL);
}

/* io_uring: each file a linked chain open -> write -> close on a direct descriptor in the
 * file's slot, so no step waits for the one before to come back to this thread. The name
 * stays in its slot until the close completes, as the kernel may read it late. */
enum { OP_OPEN, OP_WRITE, OP_CLOSE, OPS };
struct slot {
  long index;
  char name[NAME_MAX_SIZE];
};

static void queue_file(struct io_uring* ring, struct slot* slots, int s, long index) {
  struct io_uring_sqe* sqe;
  slots[s].index = index;
  name_of(index, slots[s].name);
  sqe = io_uring_get_sqe(ring);
  /* A direct descriptor is in no process's table, so O_CLOEXEC means nothing: it is refused. */
  io_uring_prep_openat_direct(sqe, dir_fd, slots[s].name, CREATE_FLAGS & ~O_CLOEXEC, 0644, s);
  sqe->flags |= IOSQE_IO_LINK;
  io_uring_sqe_set_data64(sqe, (unsigned long long)s * OPS + OP_OPEN);
  if (size > 0) {
    sqe = io_uring_get_sqe(ring);
    io_uring_prep_write(sqe, s, data, size, 0);
    sqe->flags |= IOSQE_FIXED_FILE | IOSQE_IO_LINK;
    io_uring_sqe_set_data64(sqe, (unsigned long long)s * OPS + OP_WRITE);
  }
  sqe = io_uring_get_sqe(ring);
  io_uring_prep_close_direct(sqe, s);
  io_uring_sqe_set_data64(sqe, (unsigned long long)s * OPS + OP_CLOSE);
}

/* Returns the slot freed by this completion, or -1 if its file's chain goes on. */
static int reap(struct io_uring_cqe* cqe, const struct slot* slots) {
  static const char* const what[OPS] = {"open", "write", "close"};
  int s = (int)(cqe->user_data / OPS), op = (int)(cqe->user_data % OPS);
  int expected = op == OP_WRITE ? (int)size : 0;
  if (cqe->res != expected) fail(what[op], slots[s].index, cqe->res < 0 ? -cqe->res : EIO);
  return op == OP_CLOSE ? s : -1;
}

/* The kernel runs a creating open in its io-wq threads, as many as files are in flight by
 * default; past a few they only queue on the folder's lock, so WORKERS caps them. */
static void cap_workers(struct io_uring* ring, unsigned workers) {
  unsigned caps[2] = {workers, workers}; /* bounded and unbounded work alike */
  int error = io_uring_register_iowq_max_workers(ring, caps);
  if (error < 0) fail("io-wq workers", -1, -error);
}

static void run_uring(int depth, int workers) {
  struct io_uring ring;
  int free_count = depth, in_flight = 0, error;
  if (depth < 1 || depth > 4096) {
    fprintf(stderr, "create_ceiling: a depth from 1 to 4096\n");
    exit(2);
  }
  struct slot* slots = calloc((size_t)depth, sizeof *slots);
  int* free_slots = malloc((size_t)depth * sizeof *free_slots);
  if (!slots || !free_slots) fail("memory", -1, ENOMEM);
  if ((error = io_uring_queue_init((unsigned)depth * 3, &ring, 0)) < 0) fail("ring", -1, -error);
  if ((error = io_uring_register_files_sparse(&ring, (unsigned)depth)) < 0)
    fail("file table", -1, -error);
  if (workers > 0) cap_workers(&ring, (unsigned)workers);
  for (int s = 0; s < depth; ++s) free_slots[s] = s;
  for (long i = 0; i < count || in_flight > 0;) {
    for (; i < count && free_count > 0; ++i, ++in_flight)
      queue_file(&ring, slots, free_slots[--free_count], i);
    struct io_uring_cqe* cqe;
    if ((error = io_uring_submit_and_wait(&ring, 1)) < 0) fail("submit", i, -error);
    unsigned head, seen = 0;
    io_uring_for_each_cqe(&ring, head, cqe) {
      int s = reap(cqe, slots);
      if (s >= 0) free_slots[free_count++] = s, --in_flight;
      ++seen;
    }
    io_uring_cq_advance(&ring, seen);
  }
  io_uring_queue_exit(&ring);
  free(slots);
  free(free_slots);
}

int main(int argc, char** argv) {
  if (argc != 6 && !(argc == 7 && strcmp(argv[4], "uring") == 0)) {
    fprintf(stderr, "usage: create_ceiling FOLDER COUNT SIZE threads|mknod|uring N [WORKERS]\n");
    return 2;
  }
  count = atol(argv[2]);
  size = (size_t)atol(argv[3]);
  int n = atoi(argv[5]);
  if (size > MAX_SIZE || (size > 0 && strcmp(argv[4], "mknod") == 0)) {
    fprintf(stderr, "create_ceiling: SIZE at most %d, and 0 for mknod\n", MAX_SIZE);
    return 2;
  }
  memset(data, 'x', sizeof data);
  dir_fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) fail("open folder", -1, errno);
  if (strcmp(argv[4], "threads") == 0)
    run_threads(open_write_close, n);
  else if (strcmp(argv[4], "mknod") == 0)
    run_threads(make_node, n);
  else if (strcmp(argv[4], "uring") == 0)
    run_uring(n, argc == 7 ? atoi(argv[6]) : 0);
  else
    return fprintf(stderr, "create_ceiling: no way %s\n", argv[4]), 2;
  return 0;
}
