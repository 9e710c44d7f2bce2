"""Archives made byte by byte, so that a test can hold names no writer would take."""

import struct

import pytest


def archive_bytes(members):
    """The archive of (name bytes, data) pairs, in that order."""
    directory = b"".join(name + b"\0" + struct.pack("<I", len(data)) for name, data in members)
    return b"VXBG" + struct.pack("<I", len(directory)) + directory + b"".join(d for _, d in members)


@pytest.fixture
def make_archive(tmp_path):
    def make(members, name="a.zrq"):
        path = tmp_path / name
        path.write_bytes(archive_bytes(members))
        return path

    return make
