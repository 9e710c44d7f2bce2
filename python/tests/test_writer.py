import os

import pytest

import zrq


def contents(path):
    with zrq.open(path) as archive:
        return [(m.name, archive.read(m)) for m in archive]


def test_a_writer_round_trips_files_and_bytes(tmp_path):
    (tmp_path / "f.txt").write_bytes(b"from a file")
    with zrq.Writer(tmp_path / "new.zrq") as writer:
        writer.add_file(tmp_path / "f.txt", "docs/f.txt")
        writer.add_bytes("b.bin", bytearray(b"\0\1\2"))
        writer.add_bytes(b"c", memoryview(b"xyz")[1:])
        assert not (tmp_path / "new.zrq").exists()
    assert contents(tmp_path / "new.zrq") == [
        ("docs/f.txt", b"from a file"), ("b.bin", b"\0\1\2"), ("c", b"yz")]


def test_an_exception_leaves_the_old_archive_and_nothing_else(tmp_path):
    target = tmp_path / "a.zrq"
    zrq.create(target, [])
    before = target.read_bytes()
    with pytest.raises(RuntimeError), zrq.Writer(target) as writer:
        writer.add_bytes("x", b"new")
        raise RuntimeError("stop")
    assert target.read_bytes() == before
    assert os.listdir(tmp_path) == ["a.zrq"]


@pytest.mark.parametrize("name", ["../up", "/abs", "a/../../b"])
def test_a_name_that_leads_out_is_refused(tmp_path, name):
    with zrq.Writer(tmp_path / "a.zrq") as writer:
        with pytest.raises(zrq.Error) as caught:
            writer.add_bytes(name, b"")
        assert caught.value.status == zrq.Status.ERR_REFUSED
        writer.add_bytes("fine", b"")
    assert contents(tmp_path / "a.zrq") == [("fine", b"")]


def test_create_names_members_as_given_and_folders_below_their_names(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    os.makedirs("tree/sub")
    for name in ("tree/b", "tree/a", "tree/sub/c", "top"):
        with open(name, "wb") as file:
            file.write(name.encode())
    os.symlink("nowhere", "tree/dangling")
    zrq.create("flat.zrq", ["top", "tree/a"])
    assert contents("flat.zrq") == [("top", b"top"), ("tree/a", b"tree/a")]
    zrq.create("deep.zrq", ["tree/", "top"], recursive=True)
    assert [n for n, _ in contents("deep.zrq")] == ["tree/a", "tree/b", "tree/sub/c", "top"]


def test_create_refuses_a_link_back_to_a_folder_on_the_way(tmp_path):
    os.makedirs(tmp_path / "src" / "tree")
    os.symlink("..", tmp_path / "src" / "tree" / "up")
    with pytest.raises(zrq.Error) as caught:
        zrq.create(tmp_path / "a.zrq", [tmp_path / "src" / "tree"], recursive=True)
    assert caught.value.status == zrq.Status.ERR_REFUSED
    assert not (tmp_path / "a.zrq").exists()
