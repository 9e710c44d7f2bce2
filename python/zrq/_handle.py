"""What an archive and a writer share: one library handle, used by one thread at a time,
whose failed calls raise zrq.Error with its message."""

from __future__ import annotations

import threading
from typing import Any, Callable, Sequence

from . import _error, _lib


class Handle:
    # The library's functions for this kind of handle: its message, and its release.
    _message: Callable[[Any], bytes]
    _release: Callable[[Any], None]

    def __init__(self, handle: Any) -> None:
        self._handle = handle
        # The library lets a handle be used by one thread at a time; ctypes lets go of the
        # interpreter's lock during a call, so Python threads could meet inside it.
        self._lock = threading.Lock()
        # An exception a callback raised, to be raised again once the call returns.
        self._pending: BaseException | None = None

    def _call(self, function: Callable[..., int], *arguments: Any,
              results: Sequence[Any] = ()) -> None:
        with self._lock:
            if self._handle is None:
                raise ValueError("operation on a closed " + type(self).__name__.lower())
            status = function(self._handle, *arguments)
            pending, self._pending = self._pending, None
            if pending is not None:
                raise pending
            if status != _lib.Status.OK:
                raise _error.failure(status, type(self)._message(self._handle), results)

    def _guard(self, function: Callable[..., int]) -> Callable[..., int]:
        """The callback to hand the library: an exception in `function` stops the call with
        a nonzero return (ZRQ_ERR_ABORTED, or a failed read), and is raised after it."""

        def guarded(*arguments: Any) -> int:
            try:
                return function(*arguments)
            except BaseException as error:  # KeyboardInterrupt too must stop the call
                self._pending = error
                return -1

        return guarded

    def _free(self) -> None:
        with self._lock:
            handle, self._handle = self._handle, None
            if handle is not None:
                type(self)._release(handle)

    def __del__(self) -> None:
        if getattr(self, "_handle", None) is not None:
            self._free()
