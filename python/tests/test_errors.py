import io

import pytest

import zrq

from conftest import archive_bytes

WHOLE = archive_bytes([(b"a", b"abc"), (b"b", b"defgh")])


@pytest.mark.parametrize("data, status", [
    (b"PK\3\4 not ours", zrq.Status.ERR_NOT_ARCHIVE),
    (b"", zrq.Status.ERR_NOT_ARCHIVE),
    (WHOLE[:12], zrq.Status.ERR_CUT_SHORT),  # inside the directory
])
def test_a_bad_archive_is_refused_by_zrq_open(tmp_path, data, status):
    (tmp_path / "bad.zrq").write_bytes(data)
    for source in (tmp_path / "bad.zrq", io.BytesIO(data)):
        with pytest.raises(zrq.Error) as caught:
            zrq.open(source)
        assert caught.value.status == status
        assert str(caught.value) == caught.value.message != ""


def test_a_missing_file_raises_at_zrq_open_not_later(tmp_path):
    missing = tmp_path / "missing.zrq"
    with pytest.raises(zrq.Error) as caught:
        zrq.open(missing)
    assert caught.value.status == zrq.Status.ERR_SYSTEM
    assert str(missing) in caught.value.message


def test_a_member_cut_short_raises_when_read(tmp_path):
    with zrq.open(io.BytesIO(WHOLE[:-2])) as archive:
        assert archive.read("a") == b"abc"
        for read in (lambda: archive.read("b"), lambda: archive.open("b").read()):
            with pytest.raises(zrq.Error) as caught:
                read()
            assert caught.value.status == zrq.Status.ERR_CUT_SHORT


def test_a_failing_stream_raises_its_own_exception():
    class Broken:
        def read(self, size):
            raise OSError("the network went away")

    with pytest.raises(OSError, match="the network went away"):
        zrq.open(Broken())


@pytest.mark.parametrize("call", [
    lambda archive: archive.read("a"),
    lambda archive: archive.members(),
    lambda archive: len(archive),
])
def test_a_closed_archive_is_not_read(call):
    archive = zrq.open(io.BytesIO(WHOLE))
    archive.close()
    with pytest.raises(ValueError):
        call(archive)


def test_a_path_with_a_null_byte_names_no_file(tmp_path):
    (tmp_path / "a").write_bytes(WHOLE)
    with pytest.raises(ValueError):
        zrq.open(str(tmp_path / "a") + "\0.zrq")
    with pytest.raises(TypeError):
        zrq.open(12)
