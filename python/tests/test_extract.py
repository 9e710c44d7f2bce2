import os

import pytest

import zrq

Outcome = zrq.Outcome


def outcomes(results):
    return {r.name: r.outcome for r in results}


def test_every_member_is_written_below_the_folder(tmp_path, make_archive):
    archive = make_archive([(b"a.txt", b"A"), (b"deep/er/b.txt", b"B"), (b"c\\d", b"CD")])
    out = tmp_path / "out"
    out.mkdir()
    with zrq.open(archive) as opened:
        results = opened.extract(out)
    assert outcomes(results) == dict.fromkeys(["a.txt", "deep/er/b.txt", "c\\d"], Outcome.WRITTEN)
    assert (out / "a.txt").read_bytes() == b"A"
    assert (out / "deep/er/b.txt").read_bytes() == b"B"
    assert (out / "c/d").read_bytes() == b"CD"


def test_hostile_names_are_refused_and_the_rest_written(tmp_path, make_archive):
    outside = tmp_path / "outside"
    out = tmp_path / "out"
    outside.mkdir()
    out.mkdir()
    os.symlink(outside, out / "link")
    archive = make_archive([
        (b"../x", b"up"),
        (os.fsencode(tmp_path / "outside" / "abs"), b"absolute"),
        (b"link/y", b"through a link"),
        (b"link", b"onto the link"),
        (b"good", b"kept"),
    ])
    with zrq.open(archive) as opened, pytest.raises(zrq.Error) as caught:
        opened.extract(out)
    assert caught.value.status == zrq.Status.ERR_REFUSED
    found = [r.outcome for r in caught.value.results]
    assert found == [Outcome.REFUSED] * 4 + [Outcome.WRITTEN]
    assert all(r.message for r in caught.value.results[:4])
    assert (out / "good").read_bytes() == b"kept"
    assert sorted(os.listdir(out)) == ["good", "link"] and os.path.islink(out / "link")
    assert os.listdir(outside) == [] and not (tmp_path / "x").exists()


@pytest.mark.parametrize("existing, outcome, content", [
    ("overwrite", Outcome.WRITTEN, b"new"),
    ("skip", Outcome.KEPT, b"old"),
])
def test_a_file_there_is_replaced_or_kept_only_when_asked(tmp_path, make_archive, existing,
                                                          outcome, content):
    archive = make_archive([(b"there", b"new"), (b"fresh", b"F")])
    (tmp_path / "there").write_bytes(b"old")
    with zrq.open(archive) as opened:
        assert outcomes(opened.extract(tmp_path, existing=existing))["there"] == outcome
    assert (tmp_path / "there").read_bytes() == content
    assert (tmp_path / "fresh").read_bytes() == b"F"


def test_a_file_there_stops_the_run_before_anything_is_written(tmp_path, make_archive):
    archive = make_archive([(b"fresh", b"F"), (b"there", b"new")])
    (tmp_path / "there").write_bytes(b"old")
    with zrq.open(archive) as opened, pytest.raises(zrq.Error) as caught:
        opened.extract(tmp_path)
    assert caught.value.status == zrq.Status.ERR_EXISTS
    assert outcomes(caught.value.results)["there"] == Outcome.EXISTS
    assert (tmp_path / "there").read_bytes() == b"old"
    assert not (tmp_path / "fresh").exists()
    with zrq.open(archive) as opened, pytest.raises(ValueError):
        opened.extract(tmp_path, existing="ask")


def test_only_the_members_asked_for_are_written(tmp_path, make_archive):
    out = tmp_path / "out"
    out.mkdir()
    with zrq.open(make_archive([(b"a", b"1"), (b"b", b"2"), (b"c", b"3")])) as opened:
        members = opened.members()
        results = opened.extract(out, [members[2], "a"])
    assert [r.name for r in results] == ["a", "c"]
    assert sorted(os.listdir(out)) == ["a", "c"]


def test_check_tells_what_unzrq_would_do(tmp_path, make_archive):
    archive = make_archive([(b"a", b"12"), (b"../up", b""), (b"b", b"")])
    (tmp_path / "a").write_bytes(b"old")
    with zrq.open(archive) as opened:
        empty = [f for f in opened.check() if f.system is None]
        here = [f for f in opened.check(tmp_path) if f.system is None]
    assert [(f.name, f.action, f.size) for f in empty] == [
        ("a", zrq.Action.WRITE, 2), ("../up", zrq.Action.SKIP, 0), ("b", zrq.Action.WRITE, 0)]
    assert empty[1].reason and empty[0].replaces == 0
    assert (here[0].replaces, here[0].replaced_index) == (1, None)
    assert (tmp_path / "a").read_bytes() == b"old" and not (tmp_path / "b").exists()
