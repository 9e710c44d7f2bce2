/* libzrq: reads, checks, extracts and writes ZRQ archives.
 *
 * The same reader, name rules and disk writer as the zrq and unzrq programs, so the three
 * never disagree about an archive.
 *
 * Every function that can fail returns a zrq_status: ZRQ_OK, or one of the negative
 * codes below. A handle remembers why its last call failed; zrq_error_message and
 * zrq_writer_error_message tell it, with the path and the system's reason.
 *
 * Paths are UTF-8 on every system. Member names are the archive's bytes, as they stand.
 *
 * The library holds no state of its own outside its handles: two handles may be used
 * from two threads at once, but one handle only from one thread at a time. */
#ifndef ZRQ_H
#define ZRQ_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(ZRQ_BUILDING)
#define ZRQ_API __declspec(dllexport)
#elif defined(_WIN32) && !defined(ZRQ_STATIC)
#define ZRQ_API __declspec(dllimport)
#elif defined(__GNUC__)
#define ZRQ_API __attribute__((visibility("default")))
#else
#define ZRQ_API
#endif

#define ZRQ_VERSION_MAJOR 1
#define ZRQ_VERSION_MINOR 0
#define ZRQ_VERSION_PATCH 0

/* The loaded library's version as "MAJOR.MINOR.PATCH". */
ZRQ_API const char *zrq_version(void);

typedef enum zrq_status {
  ZRQ_OK = 0,
  ZRQ_ERR_ARGUMENT = -1,    /* a NULL where a value is needed, or an index past the end */
  ZRQ_ERR_MEMORY = -2,      /* memory ran out */
  ZRQ_ERR_SYSTEM = -3,      /* the system refused: see the message for the path and why */
  ZRQ_ERR_NOT_ARCHIVE = -4, /* the file has no ZRQ header */
  ZRQ_ERR_CUT_SHORT = -5,   /* the file ends inside the directory or a member's data */
  ZRQ_ERR_NOT_FOUND = -6,   /* no member has that name */
  ZRQ_ERR_PASSED = -7,      /* a stream has gone past the member's data */
  ZRQ_ERR_REFUSED = -8,     /* a member or name was refused, and the rest done */
  ZRQ_ERR_EXISTS = -9,      /* files there would be replaced unasked: nothing is written */
  ZRQ_ERR_TOO_LARGE = -10,  /* past what the format's 32-bit sizes and offsets can hold */
  ZRQ_ERR_STATE = -11,      /* the handle cannot do that now, such as a finished writer */
  ZRQ_ERR_ABORTED = -12     /* a callback asked to stop */
} zrq_status;

/* A short English text for the status; never NULL. */
ZRQ_API const char *zrq_status_text(zrq_status status);

/* ---- Reading ---- */

typedef struct zrq_archive zrq_archive;

typedef struct zrq_entry {
  const char *name; /* name_len bytes, then a 0 byte (a name holds none of its own) */
  size_t name_len;
  uint64_t size;
  uint64_t offset; /* where the member's data begin in the archive */
} zrq_entry;

/* Gives up to `size` bytes of the stream into `buffer`; returns how many, 0 at its end,
 * or a negative number when reading failed. */
typedef ptrdiff_t (*zrq_read_fn)(void *ctx, void *buffer, size_t size);

/* Opens the archive at `path`, tests its header and reads its directory. On failure *out
 * still holds a handle that tells why (NULL only when memory ran out), to be closed with
 * zrq_close. ZRQ_ERR_CUT_SHORT: the file ends inside the directory; the entries before
 * that point are there to list and read. */
ZRQ_API zrq_status zrq_open(zrq_archive **out, const char *path);
/* The same for an archive in memory, which must stay unchanged until zrq_close. */
ZRQ_API zrq_status zrq_open_memory(zrq_archive **out, const void *data, size_t size);
/* The same for a stream read once through: header, directory, then the members' data in
 * order. A member before one already read can then no longer be read (ZRQ_ERR_PASSED). */
ZRQ_API zrq_status zrq_open_stream(zrq_archive **out, zrq_read_fn read, void *ctx);
/* Closes the archive and frees the handle; NULL is taken. */
ZRQ_API void zrq_close(zrq_archive *archive);
/* Why the last call on the archive failed; "" after a success. Never NULL. */
ZRQ_API const char *zrq_error_message(const zrq_archive *archive);

ZRQ_API size_t zrq_count(const zrq_archive *archive);
ZRQ_API zrq_status zrq_get_entry(const zrq_archive *archive, size_t index, zrq_entry *out);
/* All entries at once, in archive order, valid until zrq_close. */
ZRQ_API zrq_status zrq_entries(zrq_archive *archive, const zrq_entry **all, size_t *count);
/* The member whose data end up in the file of `name`, as unzrq and zrq extract leave it:
 * the last of those whose names reach that file. ZRQ_ERR_NOT_FOUND when there is none. */
ZRQ_API zrq_status zrq_find(zrq_archive *archive, const char *name, size_t *index);
/* Reads up to `size` bytes of the member's data from byte `at` of it into `buffer`;
 * *got tells how many: fewer only at the end of the member. ZRQ_ERR_CUT_SHORT when the
 * archive ends inside the bytes asked for; *got then tells what there was. */
ZRQ_API zrq_status zrq_read(zrq_archive *archive, size_t index, uint64_t at, void *buffer,
                            size_t size, size_t *got);
#ifndef _WIN32
/* Writes the member's data to the open file descriptor `fd` at its position, inside the
 * system where it can. ZRQ_ERR_CUT_SHORT when the archive ends inside them. */
ZRQ_API zrq_status zrq_copy_to_fd(zrq_archive *archive, size_t index, int fd);
#endif

/* ---- Extracting, and telling what extracting would do ---- */

/* What becomes of a member's file that exists already; without either, a run that would
 * replace one writes nothing and fails with ZRQ_ERR_EXISTS. */
#define ZRQ_OVERWRITE 1u
#define ZRQ_SKIP_EXISTING 2u

typedef enum zrq_outcome {
  ZRQ_WRITTEN = 0, /* its file holds its data */
  ZRQ_KEPT = 1,    /* not written: a later member takes its file, or ZRQ_SKIP_EXISTING kept
                      the file there */
  ZRQ_REFUSED = 2, /* not written, for its name or for what stands there; the rest go on */
  ZRQ_EXISTS = 3,  /* a file is there: the run writes nothing */
  ZRQ_CUT = 4,     /* the archive ends inside its data: its file is removed, the run ends */
  ZRQ_FAILED = 5   /* a read or write failed: the run ends; the message tells what stays */
} zrq_outcome;

typedef struct zrq_member_result {
  size_t index;
  const char *name;
  size_t name_len;
  zrq_outcome outcome;
  const char *message; /* why it was not written; "" when it was */
} zrq_member_result;

/* Told of each member asked for, in archive order; a nonzero return stops the run with
 * ZRQ_ERR_ABORTED. */
typedef int (*zrq_member_fn)(void *ctx, const zrq_member_result *result);

/* Writes every member below `folder` (UTF-8; NULL or "" for the current folder), never
 * outside it, never through a link, creating the folders on the way; the last member of
 * each file is the one that stays. A member whose name leads out, or that something in
 * the way refuses, is passed over and the rest written: the status is then
 * ZRQ_ERR_REFUSED. `each` may be NULL. */
ZRQ_API zrq_status zrq_extract(zrq_archive *archive, const char *folder, unsigned flags,
                               zrq_member_fn each, void *ctx);
/* The same for the members at `indexes` alone (`count` of them, in any order). */
ZRQ_API zrq_status zrq_extract_some(zrq_archive *archive, const char *folder, unsigned flags,
                                    const size_t *indexes, size_t count, zrq_member_fn each,
                                    void *ctx);

typedef enum zrq_action { ZRQ_WRITE = 0, ZRQ_SKIP = 1, ZRQ_STOP = 2 } zrq_action;

/* One verdict of zrq check: what a run of unzrq would do with a member. */
typedef struct zrq_forecast {
  size_t index;
  const char *name;
  size_t name_len;
  zrq_action action;
  const char *reason;  /* as zrq check tells it */
  uint32_t code;       /* the code the run ends with, for ZRQ_STOP; else 0 */
  uint64_t size;
  int replaces;        /* 0: nothing; 1: the file there before the run; 2: the file of the
                          member at replaced_index */
  size_t replaced_index;
  int outside;         /* nonzero: through a link that leads outside the folder */
  const char *system;  /* NULL for this system's run; "POSIX" or "Windows" for what that
                          system's name rules change */
} zrq_forecast;

typedef int (*zrq_forecast_fn)(void *ctx, const zrq_forecast *forecast);

/* What unzrq would do with the archive in `folder` (UTF-8; "" the current folder), or in
 * an empty folder where it is NULL: one verdict per member reached, then the other
 * system's. Nothing is made or changed. A nonzero return from `each` stops with
 * ZRQ_ERR_ABORTED. */
ZRQ_API zrq_status zrq_check(zrq_archive *archive, const char *folder, zrq_forecast_fn each,
                             void *ctx);

/* ---- Writing ---- */

typedef struct zrq_writer zrq_writer;

/* Begins a new archive that will replace `path` once finished: until then nothing at
 * `path` changes. On failure *out still holds a handle that tells why (NULL only when
 * memory ran out), to be freed with zrq_writer_abort. */
ZRQ_API zrq_status zrq_writer_open(zrq_writer **out, const char *path);
/* Adds a member `name` holding the file at `path` (UTF-8) as it is when finished. A name
 * that an extraction on some system would not write back (one that leads out of the
 * folder, a device name, a name too long) is refused with ZRQ_ERR_REFUSED. */
ZRQ_API zrq_status zrq_writer_add_file(zrq_writer *writer, const char *name, const char *path);
/* Adds a member `name` holding a copy of `size` bytes at `data`. */
ZRQ_API zrq_status zrq_writer_add_memory(zrq_writer *writer, const char *name, const void *data,
                                         size_t size);
/* Writes the archive and puts it at its path in one step; the handle stays to be freed
 * with zrq_writer_abort. Two names that reach one file on some system are refused here,
 * with ZRQ_ERR_REFUSED. On failure nothing at the path has changed. */
ZRQ_API zrq_status zrq_writer_finish(zrq_writer *writer);
/* Drops an unfinished archive, leaving nothing behind, and frees the handle; NULL is
 * taken. */
ZRQ_API void zrq_writer_abort(zrq_writer *writer);
/* Why the last call on the writer failed; "" after a success. Never NULL. */
ZRQ_API const char *zrq_writer_error_message(const zrq_writer *writer);

#ifdef __cplusplus
}
#endif

#endif /* ZRQ_H */
