"""Reading an archive: its members, their bytes, extracting and checking."""

from __future__ import annotations

import ctypes
import gc
import io
import os
from ctypes import POINTER, byref, c_char, c_size_t
from functools import partial
from itertools import repeat
from operator import add, sub
from typing import IO, Any, Callable, Iterable, Iterator, NamedTuple, Union, cast

from . import _error, _lib
from ._handle import Handle
from ._lib import Action, Outcome, lib

FilePath = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


class Member(NamedTuple):
    """One entry of the directory, in archive order."""

    name: str  # as the file system would decode it (os.fsdecode)
    name_bytes: bytes
    size: int
    offset: int  # where its data begin in the archive
    index: int  # type: ignore[assignment]  # its place, over tuple's index(), as the C side has it


class Result(NamedTuple):
    """What extracting did with one member asked for."""

    index: int  # type: ignore[assignment]
    name: str
    name_bytes: bytes
    outcome: Outcome
    message: str  # why it was not written; "" when it was


class Forecast(NamedTuple):
    """What a run of unzrq would do with one member, as zrq check tells it."""

    index: int  # type: ignore[assignment]
    name: str
    name_bytes: bytes
    action: Action
    reason: str
    code: int  # the failure code the run ends with, for Action.STOP; else 0
    size: int
    replaces: int  # 0: nothing; 1: the file there before the run; 2: replaced_index's file
    replaced_index: int | None
    outside: bool  # through a link that leads outside the folder
    system: str | None  # None for this system's run, else "POSIX" or "Windows"


Name = Union[Member, FilePath]
_EXISTING = {"stop": 0, "overwrite": _lib.OVERWRITE, "skip": _lib.SKIP_EXISTING}


def _decode(name: bytes) -> str:
    return name.decode(_lib.FS_ENCODING, _lib.FS_ERRORS)


def _members(entries: Any, count: int) -> list[Member]:
    """Members from the library's array of entries, at a few tenths of a microsecond each:
    each field is read out of the array by one memoryview stride, and every name sliced
    out of one ctypes window over the memory that holds them (a slice reads only that
    name's bytes)."""
    if count == 0:
        return []
    address = ctypes.addressof(entries.contents)
    step = ctypes.sizeof(_lib.Entry)
    raw = memoryview(ctypes.string_at(address, count * step))
    pointers, lengths, sizes, offsets = (_column(raw, kind, at, step)
                                         for kind, at in _lib.ENTRY_FIELDS)
    base = min(pointers)
    window = (c_char * (max(map(add, pointers, lengths)) - base)).from_address(base)
    starts = list(map(sub, pointers, repeat(base)))
    names_bytes = list(map(window.__getitem__, map(slice, starts, map(add, starts, lengths))))
    names = list(map(bytes.decode, names_bytes, repeat(_lib.FS_ENCODING), repeat(_lib.FS_ERRORS)))
    # Collections during the build would walk every member made so far, again and again:
    # the build takes a third of the time without them.
    collecting = gc.isenabled()
    gc.disable()
    try:
        make = cast(Callable[[tuple[Any, ...]], Member], partial(tuple.__new__, Member))
        return list(map(make, zip(names, names_bytes, sizes, offsets, range(count))))
    finally:
        if collecting:
            gc.enable()


def _column(raw: memoryview, kind: str, at: int, step: int) -> list[int]:
    """One field of every entry: the field at byte `at` of each `step` bytes."""
    column = raw.cast(kind)
    return column[at // column.itemsize :: step // column.itemsize].tolist()


def _new_bytes(size: int) -> tuple[bytes, int]:
    """A bytes object of `size` bytes not yet filled in, and the address of its bytes: the
    C API's own way to fill one without a second copy."""
    data = _bytes_new(None, size)
    return data, _bytes_address(data)


_bytes_new = ctypes.pythonapi.PyBytes_FromStringAndSize
_bytes_new.restype = ctypes.py_object
_bytes_new.argtypes = [ctypes.c_void_p, ctypes.c_ssize_t]
_bytes_address = ctypes.pythonapi.PyBytes_AsString
_bytes_address.restype = ctypes.c_void_p
_bytes_address.argtypes = [ctypes.py_object]


class Archive(Handle):
    """An open archive; made by zrq.open."""

    _message = lib.zrq_error_message
    _release = lib.zrq_close

    def __init__(self, handle: Any, source: Any) -> None:
        super().__init__(handle)
        self._source = source  # what the handle reads from, held as long as it is open
        self._list: list[Member] | None = None

    def __enter__(self) -> Archive:
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()

    def close(self) -> None:
        self._free()
        self._source = None

    def __len__(self) -> int:
        with self._lock:
            if self._handle is None:
                raise ValueError("operation on a closed archive")
            return int(lib.zrq_count(self._handle))

    def __iter__(self) -> Iterator[Member]:
        return iter(self.members())

    def members(self) -> list[Member]:
        """Every member, in archive order (a name given twice is there twice)."""
        if self._list is None:
            entries, count = POINTER(_lib.Entry)(), c_size_t()
            self._call(lib.zrq_entries, byref(entries), byref(count))
            self._list = _members(entries, count.value)
        return self._list

    def names(self) -> list[str]:
        return [member.name for member in self.members()]

    def find(self, name: Name) -> Member:
        """The member whose data end up in the file of `name` on extracting: the last of
        those whose names reach that file."""
        return self.members()[self._index(name)]

    def read(self, member: Name) -> bytes:
        """The member's data, read straight into the bytes returned."""
        index = self._index(member)
        entry = _lib.Entry()
        self._call(lib.zrq_get_entry, index, byref(entry))
        return self._read_bytes(index, 0, entry.size)

    def open(self, member: Name) -> io.BufferedReader:
        """A seekable binary file of the member's data."""
        found = member if isinstance(member, Member) else self.find(member)
        return io.BufferedReader(_MemberFile(self, found))

    def copy(self, member: Name, fd: int) -> None:
        """Writes the member's data to the open file descriptor `fd` at its position, inside
        the system where it can (POSIX only)."""
        self._call(lib.zrq_copy_to_fd, self._index(member), fd)

    def extract(self, folder: FilePath, members: Iterable[Name] | None = None,
                existing: str = "stop") -> list[Result]:
        """Writes the members (all, or those given) below `folder`, never outside it and
        never through a link. A name that leads out, or something in the way, is refused
        and the rest written; the run then raises Error (ERR_REFUSED) with every member's
        Result. A file there already stops the run before anything is written
        (ERR_EXISTS), unless `existing` is "overwrite" or "skip"."""
        if existing not in _EXISTING:
            raise ValueError(f"existing must be one of {', '.join(_EXISTING)}")
        results: list[Result] = []

        def each(_: object, result: Any) -> int:
            r = result.contents
            name = r.name or b""
            results.append(Result(r.index, _decode(name), name, Outcome(r.outcome),
                                  _lib.text(r.message)))
            return 0

        callback = _lib.MemberFn(self._guard(each))
        head = (_lib.fs_bytes(folder), _EXISTING[existing])
        if members is None:
            self._call(lib.zrq_extract, *head, callback, None, results=results)
        else:
            indexes = [self._index(member) for member in members]
            chosen = (c_size_t * len(indexes))(*indexes)
            self._call(lib.zrq_extract_some, *head, chosen, len(indexes), callback, None,
                       results=results)
        return results

    def check(self, folder: FilePath | None = None) -> list[Forecast]:
        """What unzrq would do with the archive in `folder` ("" the current one), or in an
        empty folder: one Forecast per member reached, then the other system's. Nothing
        is made or changed."""
        forecasts: list[Forecast] = []

        def each(_: object, forecast: Any) -> int:
            f = forecast.contents
            name = f.name or b""
            forecasts.append(Forecast(
                f.index, _decode(name), name, Action(f.action), _lib.text(f.reason), f.code,
                f.size, f.replaces, f.replaced_index if f.replaces == 2 else None,
                bool(f.outside), f.system.decode() if f.system else None))
            return 0

        where = None if folder is None else _lib.fs_bytes(folder)
        self._call(lib.zrq_check, where, _lib.ForecastFn(self._guard(each)), None)
        return forecasts

    def _index(self, member: Name) -> int:
        if isinstance(member, Member):
            return member.index
        index = c_size_t()
        self._call(lib.zrq_find, _lib.fs_bytes(member), byref(index))
        return index.value

    def _read_bytes(self, index: int, at: int, size: int) -> bytes:
        if size == 0:
            return b""
        data, address = _new_bytes(size)
        got = c_size_t()
        self._call(lib.zrq_read, index, at, address, size, byref(got))
        if got.value != size:
            # Never hand out bytes the read did not fill.
            return data[: got.value]
        return data

    def _read_into(self, index: int, at: int, buffer: memoryview) -> int:
        got = c_size_t()
        target = (c_char * len(buffer)).from_buffer(buffer)
        self._call(lib.zrq_read, index, at, target, len(buffer), byref(got))
        return got.value


class _MemberFile(io.RawIOBase):
    """One member's data as a raw file; Archive.open buffers it."""

    def __init__(self, archive: Archive, member: Member) -> None:
        super().__init__()
        self._archive = archive
        self._member = member
        self._at = 0
        self.name = member.name

    def readable(self) -> bool:
        return True

    def seekable(self) -> bool:
        return True

    def readinto(self, buffer: Any) -> int:
        view = memoryview(buffer).cast("B")
        wanted = min(len(view), max(0, self._member.size - self._at))
        if wanted == 0:
            return 0
        got = self._archive._read_into(self._member.index, self._at, view[:wanted])
        self._at += got
        return got

    def readall(self) -> bytes:
        rest = max(0, self._member.size - self._at)
        data = self._archive._read_bytes(self._member.index, self._at, rest)
        self._at += len(data)
        return data

    def seek(self, offset: int, whence: int = io.SEEK_SET) -> int:
        start = {io.SEEK_SET: 0, io.SEEK_CUR: self._at, io.SEEK_END: self._member.size}
        if whence not in start:
            raise ValueError(f"invalid whence ({whence})")
        if start[whence] + offset < 0:
            raise ValueError("negative seek position")
        self._at = start[whence] + offset
        return self._at

    def tell(self) -> int:
        return self._at


def open_archive(source: FilePath | IO[bytes]) -> Archive:
    """Opens an archive: a path (str, bytes or path-like), an io.BytesIO (read from its
    bytes in memory, as they are now), or any other binary file object, read once through
    from where it stands: then members can be read only in archive order."""
    handle = POINTER(_lib.ArchiveHandle)()
    if isinstance(source, (str, bytes, os.PathLike)):
        archive = Archive(handle, None)
        status = lib.zrq_open(byref(handle), _lib.fs_bytes(source))
    elif isinstance(source, io.BytesIO):
        # getvalue() shares the buffer, which stays unchanged: a later write copies it.
        data = source.getvalue()
        archive = Archive(handle, data)
        status = lib.zrq_open_memory(byref(handle), data, len(data))
    elif hasattr(source, "readinto") or hasattr(source, "read"):
        archive = Archive(handle, None)
        reader = _lib.ReadFn(archive._guard(partial(_read_stream, source)))
        archive._source = reader
        status = lib.zrq_open_stream(byref(handle), reader, None)
    else:
        raise TypeError(f"zrq.open takes a path or a binary file, not {type(source).__name__}")
    if status != _lib.Status.OK:
        pending, archive._pending = archive._pending, None
        error = _error.failure(status, lib.zrq_error_message(handle) if handle else None)
        archive.close()
        raise pending or error
    return archive


def _read_stream(source: Any, _: object, buffer: int, size: int) -> int:
    target = (c_char * size).from_address(buffer)
    readinto = getattr(source, "readinto", None)
    if readinto is not None:
        got = readinto(target)
        if got is None:
            raise BlockingIOError("the stream has no bytes ready")
        return int(got)
    data = source.read(size)
    ctypes.memmove(buffer, data, len(data))
    return len(data)
