#!/usr/bin/env python3
"""Fails when a file includes a header of a layer it may not use.

The layers and what each may use, lowest first (a layer may always use its
own headers). A front end sits on the shell logic, the shell on the device,
the device on the files, the record and the serial port, and all of them on
the configuration record and its codecs; nothing climbs back up.
Usage: check-includes.py SOURCE_DIR
"""
import pathlib
import re
import sys

LOWER = {
    "config": set(),
    "serial": {"config"},
    "record": {"config"},
    "files": {"config"},
    "device": {"config", "serial", "files", "record"},
    # What every front end says alike, from the device's typed results.
    "words": {"config", "serial", "files", "record", "device"},
    "fleet": {"config", "files", "record", "device", "serial", "words"},
    "ui": {"config", "serial", "files", "record", "device", "words"},
    # The window runs an event of beacons through the fleet library, as the page does.
    "ui/qt": {"config", "serial", "files", "record", "device", "words", "fleet", "ui"},
    "ui/win32": {"config", "serial", "files", "record", "device", "words", "ui"},
    # The page runs an event of beacons through the fleet library, as the CLI does.
    "ui/web": {"config", "serial", "files", "record", "device", "words", "fleet", "ui", "sim"},
    "cli": {"config", "serial", "files", "record", "device", "words", "fleet"},
    "sim": {"config", "serial", "files"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative):
    """The longest layer folder that holds `relative`, or None."""
    parts = pathlib.PurePosixPath(relative).parts
    for length in (2, 1):
        name = "/".join(parts[:length])
        if len(parts) > length and name in LOWER:
            return name
    return None


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(src).as_posix()
        layer = layer_of(relative)
        if layer is None:
            problems.append(f"{relative}: in no layer (add its folder to the table)")
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            target = layer_of(included)
            if target is None or target == layer:
                continue
            if target not in LOWER[layer]:
                problems.append(f"{relative}: includes {included} ({layer} may not use {target})")
    for problem in problems:
        print(problem)
    print(f"layers: {len(problems)} wrong include(s)" if problems else "layers: every include goes down")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
