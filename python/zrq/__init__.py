"""ZRQ archives: list, read, check, extract and write them, through libzrq.

    with zrq.open("backup.zrq") as archive:
        for member in archive:
            print(member.name, member.size)
        archive.extract("out")

Reading, extracting and checking go through the same reader, name rules and disk writer
as the zrq and unzrq programs, so the three never disagree about an archive.
"""

from ._archive import Archive, Forecast, Member, Result
from ._archive import open_archive as open
from ._error import Error
from ._lib import Action, Outcome, Status, lib as _loaded, text as _text
from ._writer import Writer, create

__all__ = ["Action", "Archive", "Error", "Forecast", "Member", "Outcome", "Result", "Status",
           "Writer", "create", "library_version", "open"]


def library_version() -> str:
    """The loaded libzrq's version, "MAJOR.MINOR.PATCH"."""
    return _text(_loaded.zrq_version())
