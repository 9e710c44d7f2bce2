"""libzrq loaded through ctypes, with every function's argument and result types.

A test holds these declarations against include/zrq.h, so the two change together.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import enum
import os
import struct
import sys
import sysconfig
from ctypes import POINTER, c_char_p, c_int, c_size_t, c_ssize_t, c_uint, c_uint32, c_uint64
from ctypes import c_void_p
from pathlib import Path

_SONAME = "zrq.dll" if os.name == "nt" else "libzrq.so.1"


class Status(enum.IntEnum):
    """zrq_status: what a call of the library came to."""

    OK = 0
    ERR_ARGUMENT = -1
    ERR_MEMORY = -2
    ERR_SYSTEM = -3
    ERR_NOT_ARCHIVE = -4
    ERR_CUT_SHORT = -5
    ERR_NOT_FOUND = -6
    ERR_PASSED = -7
    ERR_REFUSED = -8
    ERR_EXISTS = -9
    ERR_TOO_LARGE = -10
    ERR_STATE = -11
    ERR_ABORTED = -12


class Outcome(enum.IntEnum):
    """zrq_outcome: what extracting made of one member."""

    WRITTEN = 0
    KEPT = 1
    REFUSED = 2
    EXISTS = 3
    CUT = 4
    FAILED = 5


class Action(enum.IntEnum):
    """zrq_action: what a run of unzrq would do with one member."""

    WRITE = 0
    SKIP = 1
    STOP = 2


OVERWRITE = 1
SKIP_EXISTING = 2


class ArchiveHandle(ctypes.Structure):
    """zrq_archive, seen only through pointers."""


class WriterHandle(ctypes.Structure):
    """zrq_writer, seen only through pointers."""


class Entry(ctypes.Structure):
    _fields_ = [
        ("name", c_char_p),
        ("name_len", c_size_t),
        ("size", c_uint64),
        ("offset", c_uint64),
    ]


class MemberResult(ctypes.Structure):
    _fields_ = [
        ("index", c_size_t),
        ("name", c_char_p),
        ("name_len", c_size_t),
        ("outcome", c_int),
        ("message", c_char_p),
    ]


class Forecast(ctypes.Structure):
    _fields_ = [
        ("index", c_size_t),
        ("name", c_char_p),
        ("name_len", c_size_t),
        ("action", c_int),
        ("reason", c_char_p),
        ("code", c_uint32),
        ("size", c_uint64),
        ("replaces", c_int),
        ("replaced_index", c_size_t),
        ("outside", c_int),
        ("system", c_char_p),
    ]


# Entry's fields as struct formats and where they are, so that a whole array of entries is
# read one field at a time by memoryview strides, far quicker than ctypes field by field.
ENTRY_FIELDS = [
    ("P" if kind is c_char_p else getattr(kind, "_type_"), getattr(Entry, name).offset)
    for name, kind in Entry._fields_
]
if any(ctypes.sizeof(Entry) % struct.calcsize(f) or o % struct.calcsize(f)
       for f, o in ENTRY_FIELDS):
    raise ImportError("zrq_entry is not laid out in whole fields on this system")

ReadFn = ctypes.CFUNCTYPE(c_ssize_t, c_void_p, c_void_p, c_size_t)
MemberFn = ctypes.CFUNCTYPE(c_int, c_void_p, POINTER(MemberResult))
ForecastFn = ctypes.CFUNCTYPE(c_int, c_void_p, POINTER(Forecast))

_ARCHIVE = POINTER(ArchiveHandle)
_WRITER = POINTER(WriterHandle)

# name: (result, arguments), in the header's order.
PROTOTYPES = {
    "zrq_version": (c_char_p, []),
    "zrq_status_text": (c_char_p, [c_int]),
    "zrq_open": (c_int, [POINTER(_ARCHIVE), c_char_p]),
    "zrq_open_memory": (c_int, [POINTER(_ARCHIVE), c_void_p, c_size_t]),
    "zrq_open_stream": (c_int, [POINTER(_ARCHIVE), ReadFn, c_void_p]),
    "zrq_close": (None, [_ARCHIVE]),
    "zrq_error_message": (c_char_p, [_ARCHIVE]),
    "zrq_count": (c_size_t, [_ARCHIVE]),
    "zrq_get_entry": (c_int, [_ARCHIVE, c_size_t, POINTER(Entry)]),
    "zrq_entries": (c_int, [_ARCHIVE, POINTER(POINTER(Entry)), POINTER(c_size_t)]),
    "zrq_find": (c_int, [_ARCHIVE, c_char_p, POINTER(c_size_t)]),
    "zrq_read": (c_int, [_ARCHIVE, c_size_t, c_uint64, c_void_p, c_size_t, POINTER(c_size_t)]),
    "zrq_copy_to_fd": (c_int, [_ARCHIVE, c_size_t, c_int]),
    "zrq_extract": (c_int, [_ARCHIVE, c_char_p, c_uint, MemberFn, c_void_p]),
    "zrq_extract_some": (
        c_int,
        [_ARCHIVE, c_char_p, c_uint, POINTER(c_size_t), c_size_t, MemberFn, c_void_p],
    ),
    "zrq_check": (c_int, [_ARCHIVE, c_char_p, ForecastFn, c_void_p]),
    "zrq_writer_open": (c_int, [POINTER(_WRITER), c_char_p]),
    "zrq_writer_add_file": (c_int, [_WRITER, c_char_p, c_char_p]),
    "zrq_writer_add_memory": (c_int, [_WRITER, c_char_p, c_void_p, c_size_t]),
    "zrq_writer_finish": (c_int, [_WRITER]),
    "zrq_writer_abort": (None, [_WRITER]),
    "zrq_writer_error_message": (c_char_p, [_WRITER]),
}
# Only POSIX systems have it.
OPTIONAL = {"zrq_copy_to_fd"}


def _candidates() -> list[str]:
    """Where the library may be, best first: named for tests, then the one installed with
    this package (PREFIX/lib/python3/dist-packages/zrq beside PREFIX/lib), then the
    system's."""
    named = os.environ.get("ZRQ_LIBRARY")
    if named:
        return [named]
    found = []
    parents = Path(__file__).resolve().parents
    if len(parents) > 4:
        lib_folder = parents[3]
        multiarch = sysconfig.get_config_var("MULTIARCH")
        folders = ([lib_folder / multiarch] if multiarch else []) + [lib_folder]
        found = [str(f / _SONAME) for f in folders if (f / _SONAME).is_file()]
    system = ctypes.util.find_library("zrq")
    return found + ([system] if system else []) + [_SONAME]


def _load() -> ctypes.CDLL:
    tried = []
    for candidate in _candidates():
        try:
            lib = ctypes.CDLL(candidate)
            break
        except OSError as error:
            tried.append(str(error))
    else:
        raise ImportError("libzrq not found: " + "; ".join(tried))
    for name, (result, arguments) in PROTOTYPES.items():
        if name in OPTIONAL and not hasattr(lib, name):
            continue
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments
    return lib


lib = _load()


def fs_bytes(path: str | bytes | os.PathLike[str] | os.PathLike[bytes]) -> bytes:
    """A path or name as the library takes it: the file system's bytes (UTF-8 on Windows)."""
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        # The library would see it end there, and so name another file.
        raise ValueError("embedded null byte")
    return encoded


def text(pointer: bytes | None) -> str:
    return (pointer or b"").decode("utf-8", "replace")


FS_ENCODING = sys.getfilesystemencoding()
FS_ERRORS = sys.getfilesystemencodeerrors()
