"""Writing an archive: zrq.Writer, and zrq.create over it."""

from __future__ import annotations

import os
from ctypes import POINTER, byref, c_char
from typing import Iterable, Iterator

from . import _error, _lib
from ._archive import FilePath
from ._handle import Handle
from ._lib import Status, lib


class Writer(Handle):
    """A new archive that replaces `path` once finished; until then nothing at `path`
    changes. As a context manager it finishes on success and aborts on an exception."""

    _message = lib.zrq_writer_error_message
    _release = lib.zrq_writer_abort

    def __init__(self, path: FilePath) -> None:
        handle = POINTER(_lib.WriterHandle)()
        status = lib.zrq_writer_open(byref(handle), _lib.fs_bytes(path))
        if status != Status.OK:
            error = _error.failure(status, lib.zrq_writer_error_message(handle) if handle else None)
            lib.zrq_writer_abort(handle)
            raise error
        super().__init__(handle)

    def __enter__(self) -> Writer:
        return self

    def __exit__(self, kind: type[BaseException] | None, *rest: object) -> None:
        if kind is None:
            self.finish()
        else:
            self.abort()

    def add_file(self, path: FilePath, name: FilePath | None = None) -> None:
        """Adds the file at `path`, as it is when finished, as member `name` (by default
        `path` as given). A name no system's extraction would write is refused
        (ERR_REFUSED)."""
        member = _lib.fs_bytes(path if name is None else name)
        self._call(lib.zrq_writer_add_file, member, _lib.fs_bytes(path))

    def add_bytes(self, name: FilePath, data: bytes | bytearray | memoryview) -> None:
        """Adds a member `name` holding a copy of `data`."""
        view = memoryview(data).cast("B")
        # Bytes are handed over as they are; other memory through a ctypes view of it.
        memory = data if isinstance(data, bytes) else (
            bytes(view) if view.readonly else (c_char * len(view)).from_buffer(view))
        self._call(lib.zrq_writer_add_memory, _lib.fs_bytes(name), memory, len(view))

    def finish(self) -> None:
        """Writes the archive and puts it at its path in one step."""
        try:
            self._call(lib.zrq_writer_finish)
        finally:
            self._free()

    def abort(self) -> None:
        """Drops the unfinished archive, leaving nothing behind."""
        self._free()


def create(path: FilePath, files: Iterable[FilePath], recursive: bool = False) -> None:
    """Writes an archive of `files`, each a member named as given; with `recursive`, a
    folder stands for the files below it, named below its name, in byte order."""
    with Writer(path) as writer:
        for file in files:
            for name in _below(_lib.fs_bytes(file), ()) if recursive else [file]:
                writer.add_file(name)


def _below(path: bytes, on_the_way: tuple[tuple[int, int], ...]) -> Iterator[bytes]:
    """`path` itself, or the files below it when it is a folder. Links are followed, but
    never back into a folder on the way there, whose names would grow without end."""
    if not os.path.isdir(path):
        yield path
        return
    status = os.stat(path)
    identity = (status.st_dev, status.st_ino)
    if identity in on_the_way:
        raise _error.Error(Status.ERR_REFUSED,
                           f"{os.fsdecode(path)}: a link back to a folder that holds it")
    prefix = path
    while len(prefix) > 1 and prefix[-1:] in (b"/", b"\\"):
        prefix = prefix[:-1]
    for name in sorted(os.listdir(path)):
        inside = prefix + b"/" + name
        # A link to nothing holds no bytes: passed over, as zrq create -r does.
        if os.path.islink(inside) and not os.path.exists(inside):
            continue
        yield from _below(inside, on_the_way + (identity,))
