"""Times the Python package zrq beside the standard library, and prints Markdown rows:
listing an archive of many members beside zipfile's listing of a stored zip of the same
files, and reading one large member beside reading a plain file of the same bytes.

Usage: python_bench.py RUNS MANY.zrq MANY.zip BIG.zrq MEMBER PLAIN
Run by bench/run.sh (BENCH_PARTS=python), which makes the files and points ZRQ_LIBRARY at
the library and PYTHONPATH at python/. Each figure is the median of RUNS runs, each from
a fresh open, the two of a pair in turns.
"""

import gc
import statistics
import sys
import time
import zipfile

import zrq


def medians(runs, base, work):
    """The median seconds of `base` and of `work`, run in turns so that a busy machine
    slows both alike."""
    times = ([], [])
    for _ in range(runs):
        for kind, call in enumerate((base, work)):
            gc.collect()
            start = time.perf_counter()
            call()
            times[kind].append(time.perf_counter() - start)
    return statistics.median(times[0]), statistics.median(times[1])


def listed(path):
    with zrq.open(path) as archive:
        return archive.members()


def zip_listed(path):
    with zipfile.ZipFile(path) as archive:
        return archive.infolist()


def read(path, member):
    with zrq.open(path) as archive:
        return archive.read(member)


def plain_read(path):
    with open(path, "rb") as file:
        return file.read()


def main():
    runs, many, many_zip, big, member, plain = sys.argv[1:]
    runs = int(runs)
    count = len(listed(many))
    assert count == len(zip_listed(many_zip))
    size = len(plain_read(plain))
    assert read(big, member) == plain_read(plain)
    pairs = [
        (f"{count} x 0 B", "zipfile.ZipFile(Z).infolist()", lambda: zip_listed(many_zip),
         "zrq.open(A).members()", lambda: listed(many), 0.5),
        (f"1 x {size >> 20} MiB", 'open(F, "rb").read()', lambda: plain_read(plain),
         "zrq.open(A).read(M)", lambda: read(big, member), 1.2),
    ]
    for what, base_call, base, work_call, work, target in pairs:
        base_seconds, seconds = medians(runs, base, work)
        print(f"| {what} | `{base_call}` | {base_seconds:.4f} | 1.00 | |")
        print(f"| {what} | `{work_call}` | {seconds:.4f} | {seconds / base_seconds:.2f} "
              f"| at most {target} |")

if __name__ == "__main__":
    main()
