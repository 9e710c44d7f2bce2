"""The README's Python example, run as it stands on the bundled archive."""

import contextlib
import io
import pathlib
import re
import shutil

import zrq

ROOT = pathlib.Path(__file__).resolve().parents[2]


def test_the_readme_example_runs(tmp_path, monkeypatch):
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    blocks = re.findall(r"```python\n(.*?)```", readme, re.S)
    assert len(blocks) == 1
    (tmp_path / "examples").mkdir()
    shutil.copy(ROOT / "examples" / "hello.zrq", tmp_path / "examples")
    monkeypatch.chdir(tmp_path)
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(blocks[0], {"__name__": "readme"})
    assert printed.getvalue() == "26 hello.txt\n78 notes.txt\n"
    assert sorted(p.name for p in (tmp_path / "out").iterdir()) == ["hello.txt", "notes.txt"]
    with zrq.open(tmp_path / "new.zrq") as archive:
        assert archive.names() == ["greeting.txt"]
        assert archive.read("greeting.txt") == b"hello\n"
