#!/usr/bin/python3
# A screen reader's ears for the end-to-end run: registers for text events on the accessibility bus as a
# screen reader does, reads the caret's line back as one reads it aloud, and writes a line per event.
# Usage: atspi_listener.py LOG
import sys

import pyatspi

log = open(sys.argv[1], "w", buffering=1, encoding="utf-8")


def heard(event):
    line = ""
    if event.type.startswith("object:text-caret-moved"):
        try:
            text = event.source.queryText()
            line = text.getTextAtOffset(event.detail1, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        except Exception as error:  # a reader goes on after a failed question
            line = f"<{error}>"
    data = event.any_data if isinstance(event.any_data, str) else ""
    log.write(f"{event.type}\t{event.detail1}\t{event.detail2}\t{data!r}\t{line!r}\n")


pyatspi.Registry.registerEventListener(
    heard, "object:text-changed", "object:text-caret-moved", "object:text-selection-changed"
)
log.write("listening\n")
pyatspi.Registry.start()
