"""zrq.Error: a failed call of the library, with its status and the handle's message."""

from __future__ import annotations

from typing import Any, Sequence

from . import _lib
from ._lib import Status


class Error(Exception):
    """A call of libzrq failed: `status` tells how, `message` (also str(error)) why, with
    the path and the system's reason. `results` holds what an extraction did with each
    member before it ended, or was refused for some of them."""

    status: Status | int
    message: str
    results: Sequence[Any]

    def __init__(self, status: int, message: str = "", results: Sequence[Any] = ()) -> None:
        try:
            self.status = Status(status)
        except ValueError:
            self.status = status
        self.message = message or _lib.text(_lib.lib.zrq_status_text(status))
        self.results = results
        super().__init__(self.message)


def failure(status: int, message: bytes | None, results: Sequence[Any] = ()) -> Error:
    return Error(status, _lib.text(message), results)
