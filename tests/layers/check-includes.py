#!/usr/bin/env python3
"""Fails when a file includes a header of a layer it may not use.

The layers and what each may use, lowest first (a layer may always use its
own headers). A front end sits on the shell logic, the shell on the device,
the device on the files, the record and the serial port, and all of them on
the configuration record and its codecs; nothing climbs back up.

The build holds most of this itself: a library's include path has only its
own headers and those of what it links (cmake/LayerViews.cmake), and
check-compiler.py checks that the links follow this table. What the compiler
cannot see is checked here: a quoted include is first looked up beside the
including file, so "../ui/MainShell.h" from src/device/ compiles; and the
page's JavaScript modules, which have no compiler at all, import only each
other and the built module.
Usage: check-includes.py SOURCE_DIR
"""
import os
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

# Files the C preprocessor reads: sources, headers, the Windows resource
# script, and templates of any of them (Foo.h.in).
CPP_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".cxx", ".c", ".inl", ".rc"}
# Either quoted or angled, with or without a blank after "include".
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"\n]+)"|<([^>\n]+)>)', re.MULTILINE)

# The page's modules live in one folder of the site and are served from it:
# each imports the others and the built module (larkbeam.js) as "./name.js".
SITE = "ui/web/site"
BUILT_MODULES = {"larkbeam.js"}
JS_SUFFIXES = (".js", ".mjs", ".js.in")
IMPORT = re.compile(
    r"""^[ \t]*(?:import|export)\b[^'";]*?\bfrom[ \t\n]*['"]([^'"\n]+)['"]"""  # import x from '...'
    r"""|^[ \t]*import[ \t\n]*['"]([^'"\n]+)['"]"""  # import '...'
    r"""|\bimport[ \t\n]*\([ \t\n]*['"]([^'"\n]+)['"]""",  # import('...')
    re.MULTILINE,
)


def layer_of(relative):
    """The longest layer folder that holds `relative`, or None."""
    parts = pathlib.PurePosixPath(relative).parts
    for length in (2, 1):
        name = "/".join(parts[:length])
        if len(parts) > length and name in LOWER:
            return name
    return None


def is_cpp(path):
    name = path.name[: -len(".in")] if path.name.endswith(".in") else path.name
    return pathlib.PurePosixPath(name).suffix in CPP_SUFFIXES


def is_js(path):
    return path.name.endswith(JS_SUFFIXES)


def included_file(src, folder, included, quoted):
    """What `included` names, relative to src/: a quoted include is looked up
    beside the including file first (always so when it climbs with ..), then
    from src/. None when it leaves src/."""
    if quoted:
        beside = pathlib.PurePosixPath(os.path.normpath(f"{folder}/{included}"))
        if ".." in pathlib.PurePosixPath(included).parts or (src / beside).is_file():
            return None if beside.parts[:1] == ("..",) else beside.as_posix()
    return os.path.normpath(included)


def cpp_problems(src, relative, text):
    layer = layer_of(relative)
    if layer is None:
        return [f"{relative}: in no layer (add its folder to the table)"]
    folder = pathlib.PurePosixPath(relative).parent.as_posix()
    problems = []
    for quoted, angled in INCLUDE.findall(text):
        included = quoted or angled
        target_file = included_file(src, folder, included, bool(quoted))
        if target_file is None:
            problems.append(f"{relative}: includes {included}, outside src/")
            continue
        target = layer_of(target_file)
        if target is None or target == layer:
            continue
        if target not in LOWER[layer]:
            problems.append(f"{relative}: includes {included} ({layer} may not use {target})")
    return problems


def js_problems(src, relative, text):
    modules = {path.name for path in (src / SITE).glob("*") if is_js(path)} | BUILT_MODULES
    problems = []
    for match in IMPORT.finditer(text):
        specifier = next(group for group in match.groups() if group)
        name = specifier[len("./") :] if specifier.startswith("./") else None
        if name not in modules:
            problems.append(
                f"{relative}: imports {specifier} (the page imports only ./<module>.js"
                f" of {SITE} or {', '.join(sorted(BUILT_MODULES))})"
            )
    return problems


def problems_in(src):
    """Every wrong include and import under `src`, one line each."""
    problems = []
    for path in sorted(src.rglob("*")):
        if not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        if is_js(path):
            check = js_problems
        elif is_cpp(path):
            check = cpp_problems
        else:
            continue
        problems += check(src, relative, path.read_text(encoding="utf-8", errors="replace"))
    return problems


def main():
    problems = problems_in(pathlib.Path(sys.argv[1]) / "src")
    for problem in problems:
        print(problem)
    print(f"layers: {len(problems)} wrong include(s)" if problems else "layers: every include goes down")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
