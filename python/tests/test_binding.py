"""The ctypes declarations against include/zrq.h: a change to the header that the binding
does not follow fails here."""

import re
from ctypes import POINTER, c_char_p, c_int, c_size_t, c_ssize_t, c_uint, c_uint32, c_uint64
from ctypes import c_void_p
from pathlib import Path

import pytest

from zrq import _lib

HEADER = (Path(__file__).resolve().parents[2] / "include" / "zrq.h").read_text()
# Without comments and preprocessor lines (zrq_copy_to_fd is inside #ifndef _WIN32).
CODE = re.sub(r"^\s*#.*$", "", re.sub(r"/\*.*?\*/", "", HEADER, flags=re.S), flags=re.M)

ARCHIVE = POINTER(_lib.ArchiveHandle)
WRITER = POINTER(_lib.WriterHandle)
C_TYPES = {
    "void": None,
    "int": c_int,
    "unsigned": c_uint,
    "size_t": c_size_t,
    "ptrdiff_t": c_ssize_t,
    "uint32_t": c_uint32,
    "uint64_t": c_uint64,
    "zrq_status": c_int,
    "zrq_outcome": c_int,
    "zrq_action": c_int,
    "const char *": c_char_p,
    "void *": c_void_p,
    "const void *": c_void_p,
    "size_t *": POINTER(c_size_t),
    "const size_t *": POINTER(c_size_t),
    "zrq_archive *": ARCHIVE,
    "const zrq_archive *": ARCHIVE,
    "zrq_archive **": POINTER(ARCHIVE),
    "zrq_writer *": WRITER,
    "const zrq_writer *": WRITER,
    "zrq_writer **": POINTER(WRITER),
    "zrq_entry *": POINTER(_lib.Entry),
    "const zrq_entry **": POINTER(POINTER(_lib.Entry)),
    "const zrq_member_result *": POINTER(_lib.MemberResult),
    "const zrq_forecast *": POINTER(_lib.Forecast),
    "zrq_read_fn": _lib.ReadFn,
    "zrq_member_fn": _lib.MemberFn,
    "zrq_forecast_fn": _lib.ForecastFn,
}


def c_type(text):
    """A C type, or a parameter with its name, as ctypes' counterpart."""
    tokens = re.findall(r"\w+|\*", text)
    if len(tokens) > 1 and tokens[-1] != "*" and tokens[-1] not in ("void", "unsigned"):
        tokens = tokens[:-1]  # the parameter's or field's name
    words = " ".join(t for t in tokens if t != "*")
    stars = tokens.count("*")
    spelled = words + (" " + "*" * stars if stars else "")
    assert spelled in C_TYPES, f"no ctypes counterpart known for {spelled!r}"
    return C_TYPES[spelled]


def parameters(text):
    text = text.strip()
    return [] if text == "void" else [c_type(p) for p in text.split(",")]


def prototypes():
    found = re.findall(r"ZRQ_API\s+([^;(]*?)\b(zrq_\w+)\s*\(([^)]*)\)\s*;", CODE)
    return {name: (c_type(result), parameters(arguments)) for result, name, arguments in found}


def test_every_function_is_declared_as_in_the_header():
    header = prototypes()
    assert len(header) > 20
    assert list(header) == list(_lib.PROTOTYPES)
    for name, (result, arguments) in header.items():
        assert _lib.PROTOTYPES[name] == (result, arguments), name
        if hasattr(_lib.lib, name) or name not in _lib.OPTIONAL:
            function = getattr(_lib.lib, name)
            assert (function.restype, list(function.argtypes)) == (result, arguments), name


@pytest.mark.parametrize("name, kind", [
    ("zrq_read_fn", _lib.ReadFn),
    ("zrq_member_fn", _lib.MemberFn),
    ("zrq_forecast_fn", _lib.ForecastFn),
])
def test_callbacks_are_declared_as_in_the_header(name, kind):
    result, arguments = re.search(rf"typedef\s+(\w+)\s*\(\*{name}\)\(([^)]*)\);", CODE).groups()
    assert (kind._restype_, list(kind._argtypes_)) == (c_type(result), parameters(arguments))


@pytest.mark.parametrize("name, kind", [
    ("zrq_entry", _lib.Entry),
    ("zrq_member_result", _lib.MemberResult),
    ("zrq_forecast", _lib.Forecast),
])
def test_structures_are_laid_out_as_in_the_header(name, kind):
    body = re.search(rf"typedef struct {name} \{{(.*?)\}} {name};", CODE, re.S).group(1)
    fields = [(re.findall(r"\w+", f)[-1], c_type(f)) for f in body.split(";") if f.strip()]
    assert fields == kind._fields_


@pytest.mark.parametrize("name, kind", [
    ("zrq_status", _lib.Status),
    ("zrq_outcome", _lib.Outcome),
    ("zrq_action", _lib.Action),
])
def test_enumerations_have_the_header_values(name, kind):
    body = re.search(rf"typedef enum {name} \{{(.*?)\}} {name};", CODE, re.S).group(1)
    values = {k.removeprefix("ZRQ_"): int(v) for k, v in re.findall(r"(\w+)\s*=\s*(-?\d+)", body)}
    assert values == {member.name: member.value for member in kind}


def test_flags_have_the_header_values():
    flags = dict(re.findall(r"#define ZRQ_(\w+) (\d+)u", HEADER))
    assert flags == {"OVERWRITE": str(_lib.OVERWRITE), "SKIP_EXISTING": str(_lib.SKIP_EXISTING)}
