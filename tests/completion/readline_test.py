"""zrq's bash completion as a user meets it: an interactive bash in a terminal, a word
typed, Tab, then Enter. The member's bytes that zrq then writes show that the word the
shell handed over is the member's name, whatever it holds.

Usage: readline_test.py BASH COMPLETION_FILE ZRQ
"""
import os
import pty
import select
import signal
import sys
import tempfile
import time

BASH, COMPLETION, ZRQ = (os.path.abspath(arg) for arg in sys.argv[1:4])

# Typed before Tab, and what zrq cat then writes.
CASES = [
    (b"zrq cat one.zrq d", b"2"),            # a space in the name
    (b'zrq cat one.zrq "docs/b', b"2"),      # inside double quotes
    (b"zrq cat one.zrq 'docs/b c", b"2"),    # inside single quotes
    (b"zrq cat one.zrq l", b"4"),            # a byte that is not UTF-8
    (b"zrq cat one.zrq tw", b"5"),           # a line end
    (b"zrq cat one.zrq ba", b"3"),           # a backslash
]


def archive():
    names = [b"a.txt", b"docs/b c.txt", b"back\\slash", b"lat\xe9.txt", b"two\nlines"]
    directory = b"".join(name + b"\0" + (2).to_bytes(4, "little") for name in names)
    data = b"".join(b"%d\n" % (i + 1) for i in range(len(names)))
    return b"VXBG" + len(directory).to_bytes(4, "little") + directory + data


def read_until(fd, marker, seconds=5, at_least=0):
    out = b""
    end = time.time() + seconds
    while (marker not in out or len(out) < at_least) and time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    return out


def drive(folder, typed):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.environ.update(TERM="dumb", PS1="$ ", PATH=folder + "/bin:" + os.environ["PATH"])
        os.execv(BASH, [BASH, "--norc", "--noprofile", "-i"])
    read_until(fd, b"$ ")
    os.write(fd, b"source '%s'; echo ready\n" % COMPLETION.encode())
    read_until(fd, b"ready\r\n$ ")
    os.write(fd, typed)
    read_until(fd, typed)
    # Tab: the line editor answers with what it inserts, or a bell, once the completion ran.
    os.write(fd, b"\t")
    answer = read_until(fd, b"", seconds=10, at_least=1)
    while select.select([fd], [], [], 0.3)[0]:
        answer += os.read(fd, 4096)
    os.write(fd, b'; echo "[$?]"\n')
    out = answer + read_until(fd, b"]\r\n$ ")
    # A word left open would keep the shell waiting for the rest of it.
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    return out


def main():
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "one.zrq"), "wb") as out:
            out.write(archive())
        os.mkdir(os.path.join(folder, "bin"))
        os.symlink(os.path.abspath(ZRQ), os.path.join(folder, "bin", "zrq"))
        failed = False
        for typed, written in CASES:
            out = drive(folder, typed)
            if b"\r\n" + written + b"\r\n[0]\r\n" not in out:
                print("typed %r, Tab: %r" % (typed, out))
                failed = True
        sys.exit(1 if failed else 0)


main()
