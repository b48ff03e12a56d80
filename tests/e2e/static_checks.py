"""Checks of LarkbeamConfig.exe that need no Wine: it is one self-contained
Windows GUI executable that imports only the system's DLLs, and its dialog
template and manifest are exactly those the program is designed with.

The template is read back from the built executable (the resource compiler
decompiles it), so a wrong style bit, position or tab order is caught however
the resource script was written.
"""

import re
import subprocess

TOOL = "x86_64-w64-mingw32-"

# DLLs that every Windows installation has. The C++ runtime, libgcc and
# winpthread must be linked in, never imported.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "advapi32.dll", "msvcrt.dll", "ucrtbase.dll",
    "shell32.dll", "ole32.dll", "comctl32.dll", "ws2_32.dll", "bcrypt.dll", "ntdll.dll",
}

WS = {
    "WS_POPUP": 0x80000000, "WS_CHILD": 0x40000000, "WS_VISIBLE": 0x10000000, "WS_CAPTION": 0x00C00000,
    "WS_BORDER": 0x00800000, "WS_VSCROLL": 0x00200000, "WS_SYSMENU": 0x00080000, "WS_GROUP": 0x00020000,
    "WS_TABSTOP": 0x00010000, "DS_MODALFRAME": 0x80, "DS_SETFONT": 0x40, "DS_FIXEDSYS": 0x08,
    "ES_LEFT": 0, "ES_RIGHT": 0x2, "ES_MULTILINE": 0x4, "ES_UPPERCASE": 0x8, "ES_AUTOHSCROLL": 0x80,
    "ES_NUMBER": 0x2000, "BS_PUSHBUTTON": 0, "BS_AUTOCHECKBOX": 0x3, "BS_GROUPBOX": 0x7, "CBS_DROPDOWN": 0x2,
    "SS_LEFT": 0, "WS_EX_RIGHT": 0x1000,
}

NUMBER_EDIT = "WS_BORDER WS_TABSTOP ES_RIGHT ES_AUTOHSCROLL ES_NUMBER"
ANY_EDIT = "WS_BORDER WS_TABSTOP ES_RIGHT ES_AUTOHSCROLL"
CHECK = "WS_TABSTOP BS_AUTOCHECKBOX"
PUSH = "WS_TABSTOP BS_PUSHBUTTON"
LABEL = "WS_GROUP SS_LEFT"

# (identifier, class, text, x, y, w, h, styles beyond WS_CHILD | WS_VISIBLE), in
# template order, which is also the tab order.
CONTROLS = [
    (1017, "EDIT", "", 62, 9, 40, 14, NUMBER_EDIT),
    (1011, "EDIT", "", 62, 25, 40, 14, NUMBER_EDIT),
    (1012, "EDIT", "", 62, 41, 40, 14, NUMBER_EDIT),
    (1010, "EDIT", "", 62, 57, 40, 14, NUMBER_EDIT),
    (1013, "EDIT", "", 62, 106, 40, 14, ANY_EDIT),
    (1018, "EDIT", "", 62, 123, 40, 14, ANY_EDIT),
    (1014, "EDIT", "", 220, 123, 40, 14, ANY_EDIT),
    (1015, "EDIT", "", 125, 34, 163, 64, "WS_BORDER WS_VSCROLL WS_TABSTOP ES_LEFT ES_MULTILINE ES_AUTOHSCROLL"),
    (1023, "EDIT", "", 220, 105, 40, 14, ANY_EDIT),
    (1007, "EDIT", "", 43, 151, 162, 14, "WS_BORDER WS_TABSTOP ES_LEFT ES_UPPERCASE ES_AUTOHSCROLL"),
    (1008, "EDIT", "", 43, 168, 40, 14, "WS_BORDER WS_TABSTOP ES_LEFT ES_AUTOHSCROLL ES_NUMBER"),
    (1009, "EDIT", "", 163, 168, 40, 14, "WS_BORDER WS_TABSTOP ES_LEFT ES_AUTOHSCROLL ES_NUMBER"),
    (1016, "BUTTON", "Enable LED", 220, 141, 51, 10, CHECK),
    (1000, "COMBOBOX", "", 9, 198, 48, 30, "WS_VSCROLL WS_TABSTOP CBS_DROPDOWN"),
    (1001, "BUTTON", "Read Version", 7, 212, 50, 14, PUSH),
    (1002, "BUTTON", "Read Config", 63, 197, 50, 14, PUSH),
    (1003, "BUTTON", "Write Config", 63, 212, 50, 14, PUSH),
    (1004, "BUTTON", "Save", 121, 198, 50, 14, PUSH),
    (1005, "BUTTON", "Load", 121, 213, 50, 14, PUSH),
    (2, "BUTTON", "Quit", 238, 212, 50, 14, PUSH),
    (-1, "BUTTON", "Configure", 7, 188, 110, 39, "BS_GROUPBOX"),
    (1006, "STATIC", "Static", 134, 7, 154, 8, LABEL),
    (-1, "STATIC", "Text", 15, 154, 16, 8, LABEL),
    (-1, "STATIC", "Speed", 17, 171, 21, 8, LABEL),
    (-1, "STATIC", "WPM", 85, 171, 17, 8, LABEL),
    (-1, "STATIC", "Tone", 141, 171, 17, 8, LABEL),
    (-1, "BUTTON", "Morse Code ID", 7, 141, 203, 45, "BS_GROUPBOX"),
    (-1, "STATIC", "Tone Speed", 20, 60, 39, 8, LABEL),
    (-1, "STATIC", "ms", 106, 60, 10, 8, LABEL),
    (-1, "STATIC", "Tones Duration", 9, 28, 50, 8, LABEL),
    (-1, "STATIC", "sec", 106, 28, 12, 8, LABEL),
    (-1, "STATIC", "Loop Time", 25, 44, 33, 8, LABEL),
    (-1, "STATIC", "sec", 106, 44, 12, 8, LABEL),
    (-1, "STATIC", "TX Frequency", 15, 109, 45, 8, LABEL),
    (-1, "STATIC", "MHz", 106, 109, 14, 8, LABEL),
    (-1, "STATIC", "Calibration", 184, 126, 35, 8, LABEL),
    (-1, "STATIC", "%", 264, 126, 8, 8, LABEL),
    (-1, "STATIC", "Tones", 127, 23, 20, 8, LABEL),
    (-1, "STATIC", "Pre Tones Delay", 7, 12, 53, 8, LABEL),
    (-1, "STATIC", "sec", 106, 12, 12, 8, LABEL),
    (-1, "STATIC", "RX Frequency", 15, 126, 46, 8, LABEL),
    (-1, "STATIC", "MHz", 106, 126, 14, 8, LABEL),
    (1019, "BUTTON", "Random Tones", 220, 152, 63, 10, CHECK),
    (1020, "BUTTON", "Random Speed", 220, 163, 64, 10, CHECK),
    (1021, "BUTTON", "Random Morse", 220, 174, 63, 10, CHECK),
    (1022, "BUTTON", "Auto Start", 220, 185, 49, 10, CHECK),
    (-1, "STATIC", "Unlock Code", 174, 109, 40, 8, LABEL),
    (1024, "EDIT", "", 62, 73, 40, 14, NUMBER_EDIT),
    (-1, "STATIC", "Initial Delay", 20, 76, 38, 8, LABEL),
    (-1, "STATIC", "min", 106, 76, 12, 8, LABEL),
    (1025, "EDIT", "", 62, 89, 40, 14, NUMBER_EDIT),
    (-1, "STATIC", "Total Runtime", 13, 92, 45, 8, LABEL),
    (-1, "STATIC", "min", 106, 92, 12, 8, LABEL),
    (1026, "BUTTON", "Disable RX", 220, 196, 49, 10, CHECK),
]
EXTENDED = {1006: "WS_EX_RIGHT"}


def bits(names):
    value = 0
    for name in names.split():
        value |= WS[name]
    return value


def check_imports(exe):
    out = subprocess.run([TOOL + "objdump", "-p", exe], capture_output=True, text=True, check=True).stdout
    dlls = [line.split(":", 1)[1].strip() for line in out.splitlines() if "DLL Name:" in line]
    foreign = [d for d in dlls if d.lower() not in SYSTEM_DLLS and not d.lower().startswith("api-ms-win-")]
    if foreign:
        return f"imports DLLs that are not the system's: {foreign} (all: {dlls})"
    if not re.search(r"Subsystem\s+0+2\s", out):
        return "not a Windows GUI program (subsystem 2)"
    return None


def decompiled_resources(exe):
    return subprocess.run([TOOL + "windres", "-i", exe, "-O", "rc"], capture_output=True, text=True,
                          check=True).stdout


def check_template(exe):
    rc = decompiled_resources(exe)
    m = re.search(r"^LANGUAGE (\d+), (\d+)\s*\n\s*\n?129 DIALOGEX 0, 0, 295, 233\s*\n(.*?)^END", rc, re.S | re.M)
    if not m:
        return "no DIALOGEX 129 of 295 x 233 at (0, 0) in the executable"
    if (m.group(1), m.group(2)) != ("9", "1"):
        return f"dialog language {m.group(1)}, {m.group(2)} is not English (United States)"
    body = m.group(3)
    style = int(re.search(r"^STYLE (0x[0-9a-f]+)", body, re.M).group(1), 16)
    wanted_style = bits("WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME DS_SETFONT DS_FIXEDSYS")
    if style != wanted_style:
        return f"dialog style {style:#x}, wanted {wanted_style:#x}"
    if re.search(r"^EXSTYLE", body, re.M) or re.search(r"^(MENU|CLASS) ", body, re.M):
        return "the dialog has an extended style, a menu or a class of its own"
    if 'CAPTION "Larkbeam Config v1.97"' not in body:
        return "wrong dialog title"
    if 'FONT 8, "MS Shell Dlg", 400, 0, 1' not in body:
        return "wrong dialog font"
    line = re.compile(r'^\s*CONTROL "((?:[^"]|"")*)", (-?\d+), "(\w+)", (0x[0-9a-f]+), (\d+), (\d+), (\d+), (\d+)'
                      r'(?:, (0x[0-9a-f]+), \d+)?\s*$')
    seen = [line.match(text) for text in body.splitlines() if text.strip().startswith("CONTROL")]
    if None in seen or len(seen) != len(CONTROLS):
        return f"{len(seen)} controls (or unreadable ones), wanted {len(CONTROLS)}"
    base = bits("WS_CHILD WS_VISIBLE")
    for number, (m, wanted) in enumerate(zip(seen, CONTROLS), start=1):
        ident, cls, text, x, y, w, h, styles = wanted
        got = (int(m.group(2)), m.group(3).upper(), m.group(1).replace('""', '"'),
               *(int(m.group(i)) for i in range(5, 9)))
        if got != (ident, cls, text, x, y, w, h):
            return f"control {number}: {got}, wanted {(ident, cls, text, x, y, w, h)}"
        if int(m.group(4), 16) != base | bits(styles):
            return f"control {number} ({ident} {text!r}): style {m.group(4)}, wanted {base | bits(styles):#x}"
        ex = int(m.group(9), 16) if m.group(9) else 0
        if ex != bits(EXTENDED.get(ident, "")):
            return f"control {number} ({ident}): extended style {ex:#x}"
    return None


def check_manifest(exe):
    rc = decompiled_resources(exe)
    m = re.search(r"^1 24 .*?\nBEGIN\n(.*?)^END", rc, re.S | re.M)
    if not m:
        return "no manifest (RT_MANIFEST 1)"
    text = "".join(re.findall(r'"((?:[^"]|"")*)"', m.group(1))).replace('""', '"')
    if 'level="asInvoker"' not in text:
        return "the manifest does not ask for asInvoker"
    if "Common-Controls" in text or "dependentAssembly" in text:
        return "the manifest depends on the common controls"
    return None


def run_all(exe):
    for name, check in (("only system DLLs imported", check_imports),
                        ("dialog template IDD_MAIN", check_template),
                        ("manifest asInvoker, classic controls", check_manifest)):
        try:
            yield name, check(exe)
        except Exception as e:  # a tool failure is a failed check
            yield name, f"check could not run: {e}"
