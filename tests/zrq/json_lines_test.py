#!/usr/bin/env python3
"""zrq list --json and zrq check --json, read by Python's own JSON parser: every line one
object, every name's bytes restored from "name_hex", "name" the same bytes read as UTF-8;
check's last object its summary.
Usage: json_lines_test.py ZRQ [EMULATOR...]"""
import json
import os
import struct
import subprocess
import sys
import tempfile

NAMES = [
    b"plain.txt",
    b"\x1b]0;owned\x07\x1b[2J\r\nfake",
    b'quote" back\\slash',
    b"caf\xc3\xa9 \xf0\x9f\x98\x80",
    b"latin1 caf\xe9",
    b"\x7f\xc2\x9b\xff",
    b"",
]


def archive(names):
    directory = b"".join(name + b"\0" + struct.pack("<I", len(name)) for name in names)
    return b"VXBG" + struct.pack("<I", len(directory)) + directory + b"".join(names)


def main():
    command = sys.argv[2:] + [os.path.abspath(sys.argv[1])]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "hostile.zrq")
        with open(path, "wb") as out:
            out.write(archive(NAMES))
        run = subprocess.run(command + ["list", "--json", "hostile.zrq"], cwd=folder,
                             capture_output=True, check=False)
        check = subprocess.run(command + ["check", "--json", "hostile.zrq"], cwd=folder,
                               capture_output=True, check=False)
    assert run.returncode == 0, run
    assert run.stderr == b"", run.stderr
    lines = run.stdout.decode("ascii").splitlines()
    assert len(lines) == len(NAMES), lines
    offset = 8 + sum(len(name) + 5 for name in NAMES)
    for line, name in zip(lines, NAMES):
        member = json.loads(line)
        assert bytes.fromhex(member["name_hex"]) == name, (line, name)
        assert member["name"] == name.decode("utf-8", "replace"), (line, name)
        assert member["size"] == len(name) and member["offset"] == offset, line
        offset += len(name)
    # In an empty folder the run writes the first two members and stops at the third, whose
    # '\\' needs a folder.
    objects = [json.loads(line) for line in check.stdout.decode("ascii").splitlines()]
    assert check.returncode == 1, check
    here = [o for o in objects[:-1] if "system" not in o]
    assert [bytes.fromhex(o["name_hex"]) for o in here] == NAMES[:3], objects
    assert [(o["action"], o["code"]) for o in here] == [("write", 0)] * 2 + [("stop", 3)], here
    summary = objects[-1]
    assert summary == {"summary": True, "written": 2, "skipped": 0, "replaced": 0,
                       "replaced_there": 0, "outside": 0, "other_names": 0, "stop": 3,
                       "status": 1}, summary
    for member in objects[:-1]:
        assert {"action", "code", "size", "replaces", "outside"} <= member.keys(), member
        assert member["replaces"] is None or member["replaces"] == "there" or \
            isinstance(member["replaces"], int), member
    print("ok:", len(lines), "members")


main()
