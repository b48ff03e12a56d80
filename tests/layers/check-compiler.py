#!/usr/bin/env python3
"""Checks that the compiler holds the layers, with each target's own flags.

For every library and program built from src/, its compile command (from the
build's compile_commands.json) is run on a probe that asks, for one header of
each layer, whether the compiler can find it. It must find exactly the
headers of its own layer and of those check-includes.py lets it use: one
more means an upward include compiles, one fewer that a link disagrees with
the table. Then the device library's command compiles a real upward include,
which must fail for want of the header, and a real allowed one, which must
compile (so a probe that cannot compile at all does not pass).
Usage: check-compiler.py SOURCE_DIR BUILD_DIR
"""
import concurrent.futures
import importlib.util
import json
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
spec = importlib.util.spec_from_file_location("check_includes", HERE / "check-includes.py")
check_includes = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_includes)
LOWER = check_includes.LOWER
layer_of = check_includes.layer_of

# Flags that name the output or write dependency files; the probe gets its own.
DROP_WITH_VALUE = {"-o", "-c", "-MF", "-MT", "-MQ"}
DROP = {"-MD", "-MMD"}


def probe_command(entry, source, mode):
    """The entry's compiler and flags on `source`, in `mode` (-E or -fsyntax-only)."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word in DROP_WITH_VALUE:
            skip = True
        elif word not in DROP and word != entry["file"]:
            kept.append(word)
    return kept + [mode, str(source), "-o", "-"]


def targets(src, build):
    """One compile command per target built from src/, with the target's layer."""
    chosen = {}
    for entry in json.loads((build / "compile_commands.json").read_text()):
        file = pathlib.Path(entry["directory"], entry["file"]).resolve()
        # C++ only: the Windows resource script has a compiler of its own.
        if not file.is_relative_to(src) or file.suffix != ".cpp":
            continue
        owner = re.search(r"CMakeFiles/([^/]+)\.dir/", entry.get("output", entry.get("command", "")))
        layer = layer_of(file.relative_to(src).as_posix())
        if owner and layer:
            chosen.setdefault(owner.group(1), (layer, entry))
    return chosen


def sample_headers(src):
    """One header of each layer, as the code includes it."""
    samples = {}
    for layer in LOWER:
        headers = sorted((src / layer).glob("*.h"))
        if headers:
            samples[layer] = f"{layer}/{headers[0].name}"
    return samples


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True)


def check_reach(src, build, scratch):
    samples = sample_headers(src)
    probe = scratch / "reach.cpp"
    probe.write_text(
        "".join(
            f'#if __has_include("{header}")\nreaches {layer}\n#endif\n'
            for layer, header in samples.items()
        )
    )
    problems = []
    found = targets(src, build)
    with concurrent.futures.ThreadPoolExecutor() as pool:
        results = pool.map(
            lambda item: run(probe_command(item[1][1], probe, "-E"), item[1][1]["directory"]),
            sorted(found.items()),
        )
    for (target, (layer, entry)), result in zip(sorted(found.items()), results):
        if result.returncode != 0:
            problems.append(f"{target}: the probe did not preprocess:\n{result.stderr}")
            continue
        reached = set(re.findall(r"^reaches (\S+)$", result.stdout, re.MULTILINE))
        allowed = (LOWER[layer] | {layer}) & samples.keys()
        for extra in sorted(reached - allowed):
            problems.append(f"{target} ({layer}): finds {samples[extra]}, but {layer} may not use {extra}")
        for missing in sorted(allowed - reached):
            problems.append(f"{target} ({layer}): cannot find {samples[missing]}, though {layer} may use {missing}")
    return found, problems


def check_device_compiles(found, scratch):
    """A real upward include fails to compile; a real allowed one compiles."""
    if "larkbeam_device" not in found:
        return ["larkbeam_device: not in compile_commands.json"]
    _, entry = found["larkbeam_device"]
    problems = []
    upward = scratch / "upward.cpp"
    upward.write_text('#include "ui/MainShell.h"\n')
    result = run(probe_command(entry, upward, "-fsyntax-only"), entry["directory"])
    if result.returncode == 0:
        problems.append('larkbeam_device: #include "ui/MainShell.h" compiles')
    elif "MainShell.h" not in result.stderr:
        problems.append(f"larkbeam_device: the upward include failed for another reason:\n{result.stderr}")
    allowed = scratch / "allowed.cpp"
    allowed.write_text('#include "device/BeaconDevice.h"\n#include "record/ConfigJson.h"\n')
    result = run(probe_command(entry, allowed, "-fsyntax-only"), entry["directory"])
    if result.returncode != 0:
        problems.append(f"larkbeam_device: its own and a lower header do not compile:\n{result.stderr}")
    return problems


def main():
    src = pathlib.Path(sys.argv[1]).resolve() / "src"
    build = pathlib.Path(sys.argv[2]).resolve()
    with tempfile.TemporaryDirectory() as scratch:
        found, problems = check_reach(src, build, pathlib.Path(scratch))
        problems += check_device_compiles(found, pathlib.Path(scratch))
    for problem in problems:
        print(problem)
    print(f"layers: {len(found)} targets checked, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
