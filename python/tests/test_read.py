import io
import os

import pytest

import zrq


MEMBERS = [(b"a.txt", b"hello\n"), (b"sub/b.bin", bytes(range(256)) * 40), (b"empty", b"")]


class OnlyRead:
    """A stream with read() alone, as a socket's or a pipe's wrapper may be."""

    def __init__(self, data):
        self._data = io.BytesIO(data)

    def read(self, size):
        return self._data.read(size)


OPENERS = {
    "str": str,
    "bytes": os.fsencode,
    "path-like": lambda path: path,
    "BytesIO": lambda path: io.BytesIO(path.read_bytes()),
    "file": lambda path: open(path, "rb"),
    "read() alone": lambda path: OnlyRead(path.read_bytes()),
}


@pytest.mark.parametrize("opener", OPENERS.values(), ids=OPENERS.keys())
def test_members_and_their_bytes_whatever_the_source(make_archive, opener):
    with zrq.open(opener(make_archive(MEMBERS))) as archive:
        members = list(archive)
        assert len(archive) == 3
        assert archive.names() == ["a.txt", "sub/b.bin", "empty"]
        # In archive order, so that a stream can give every one.
        assert [archive.read(m) for m in members] == [data for _, data in MEMBERS]
    offset = 8 + sum(len(name) + 5 for name, _ in MEMBERS)
    assert members[1] == zrq.Member("sub/b.bin", b"sub/b.bin", 10240, offset + 6, 1)


def test_a_name_finds_the_last_member_of_its_file(make_archive):
    with zrq.open(make_archive([(b"a", b"first"), (b"./a", b"second"), (b"b", b"")])) as archive:
        assert archive.find("a").index == 1
        assert archive.read("a") == archive.read(b"./a") == b"second"
        with pytest.raises(zrq.Error) as caught:
            archive.read("c")
        assert caught.value.status == zrq.Status.ERR_NOT_FOUND


def test_an_opened_member_reads_and_seeks_like_a_file(make_archive):
    data = MEMBERS[1][1]
    with zrq.open(make_archive(MEMBERS)) as archive, archive.open("sub/b.bin") as file:
        assert file.name == "sub/b.bin" and file.seekable()
        assert file.read(3) == data[:3]
        assert file.seek(-10, io.SEEK_END) == len(data) - 10
        assert file.read() == data[-10:] and file.read() == b""
        file.seek(1000)
        buffer = bytearray(5)
        assert file.readinto(buffer) == 5 and buffer == data[1000:1005]
        assert file.tell() == 1005
        file.seek(len(data) + 7)
        assert file.read() == b""


def test_a_stream_cannot_go_back_to_a_member_it_has_passed(make_archive):
    with zrq.open(OnlyRead(make_archive(MEMBERS).read_bytes())) as archive:
        assert archive.read("sub/b.bin") == MEMBERS[1][1]
        with pytest.raises(zrq.Error) as caught:
            archive.read("a.txt")
        assert caught.value.status == zrq.Status.ERR_PASSED


def test_a_bytesio_may_change_while_its_archive_is_open(make_archive):
    source = io.BytesIO(make_archive(MEMBERS).read_bytes())
    with zrq.open(source) as archive:
        source.seek(0)
        source.write(b"\0" * 100)
        assert archive.read("a.txt") == b"hello\n"


def test_names_that_are_not_utf8_come_back_as_they_were(tmp_path, make_archive):
    raw = b"caf\xe9-\xff"
    with zrq.open(make_archive([(raw, b"x")])) as archive:
        (member,) = archive
        assert member.name == os.fsdecode(raw) == "caf\udce9-\udcff"
        assert member.name_bytes == raw
        assert archive.read(member.name) == b"x"
        with zrq.Writer(tmp_path / "copy.zrq") as writer:
            writer.add_bytes(member.name, archive.read(member))
    with zrq.open(tmp_path / "copy.zrq") as copy:
        assert [m.name_bytes for m in copy] == [raw]


def test_many_members_are_listed_in_order(make_archive):
    names = [b"%06d" % i for i in range(5000)]
    with zrq.open(make_archive([(n, b"") for n in names])) as archive:
        assert [m.name_bytes for m in archive] == names
        assert [m.index for m in archive] == list(range(5000))


def test_a_member_can_be_copied_to_a_file_descriptor(tmp_path, make_archive):
    with zrq.open(make_archive(MEMBERS)) as archive, open(tmp_path / "out", "wb") as out:
        out.write(b"head:")
        out.flush()
        archive.copy("sub/b.bin", out.fileno())
    assert (tmp_path / "out").read_bytes() == b"head:" + MEMBERS[1][1]
