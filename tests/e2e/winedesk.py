"""The machinery of the end-to-end tests: a private Wine prefix on a private
Xvfb display, the virtual beacon on a pseudo-terminal mapped to a COM port,
LarkbeamConfig.exe driven with xdotool, and the probe helper that reports the
dialog's controls as text.

Every process started here is recorded and stopped by its pid when the run
ends. Wine programs write to files, never to pipes: the services that the
first program of a prefix starts inherit its output and would hold a pipe
open for ever.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

TITLE = "Larkbeam Config v1.97"
COM_PORT = "COM7"

# Control identifiers of the main dialog.
IDCANCEL = 2
IDC_PORT_LIST = 1000
IDC_READ_VERSION = 1001
IDC_READ_CONFIG = 1002
IDC_WRITE_CONFIG = 1003
IDC_SAVE = 1004
IDC_LOAD = 1005
IDC_STATUS = 1006
IDC_MORSE_TEXT = 1007
IDC_MORSE_SPEED = 1008
IDC_MORSE_TONE = 1009
IDC_TONE_SPEED = 1010
IDC_TONES_DURATION = 1011
IDC_LOOP_TIME = 1012
IDC_TX_FREQUENCY = 1013
IDC_CALIBRATION = 1014
IDC_TONES = 1015
IDC_ENABLE_LED = 1016
IDC_PRE_TONES_DELAY = 1017
IDC_RX_FREQUENCY = 1018
IDC_RANDOM_TONES = 1019
IDC_RANDOM_SPEED = 1020
IDC_RANDOM_MORSE = 1021
IDC_AUTO_START = 1022
IDC_UNLOCK_CODE = 1023
IDC_INITIAL_DELAY = 1024
IDC_TOTAL_RUNTIME = 1025
IDC_DISABLE_RX = 1026

# The controls that depend on the identified generation, and the generations
# that enable each.
GENERATION_CONTROLS = {
    IDC_UNLOCK_CODE: {2, 3},
    IDC_RX_FREQUENCY: {2},
    IDC_TX_FREQUENCY: {1, 2},
    IDC_RANDOM_TONES: {2, 3},
    IDC_RANDOM_SPEED: {2, 3},
    IDC_RANDOM_MORSE: {2, 3},
    IDC_AUTO_START: {2, 3},
    IDC_DISABLE_RX: {2, 3},
    IDC_TOTAL_RUNTIME: {2, 3},
    IDC_INITIAL_DELAY: {2, 3},
}


class Failure(Exception):
    pass


def log(text):
    print(text, flush=True)


def wait_for(what, predicate, timeout, interval=0.25):
    """Polls until predicate() returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Dump:
    """The probe's report of the dialog: controls by id, ports, focus."""

    LINE = re.compile(r'^control (-?\d+) (\S+) enabled=(\d) check=(\S) text="(.*)"$')

    def __init__(self, text):
        self.raw = text
        self.controls = {}
        self.order = []
        self.ports = []
        self.selected = None
        self.rect = None
        self.visible = False
        self.enabled = False
        self.screen = None
        for line in text.splitlines():
            line = line.rstrip("\r")
            m = self.LINE.match(line)
            if m:
                ident = int(m.group(1))
                entry = {
                    "class": m.group(2),
                    "enabled": m.group(3) == "1",
                    "check": m.group(4),
                    "text": unescape(m.group(5)),
                }
                self.order.append((ident, entry))
                if ident != -1:
                    self.controls[ident] = entry
            elif line.startswith("dialog "):
                parts = line.split()
                self.rect = tuple(int(v) for v in parts[1:5])
                self.visible = "visible=1" in parts
                self.enabled = "enabled=1" in parts
                self.screen = (int(parts[7].split("=")[1]), int(parts[8]))
            elif line.startswith("ports "):
                self.selected = int(line.split("selected=")[1])
            elif line.startswith("port "):
                self.ports.append(unescape(line.split(" ", 2)[2][1:-1]))

    def text(self, ident):
        return self.controls[ident]["text"]

    def checked(self, ident):
        return self.controls[ident]["check"] == "1"

    def is_enabled(self, ident):
        return self.controls[ident]["enabled"]

    @property
    def status(self):
        return self.text(IDC_STATUS)


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            out.append({"r": "\r", "n": "\n"}.get(n, n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


class Desk:
    """One private Wine prefix and X display for the whole run."""

    def __init__(self, root, artifacts):
        self.root = root
        self.artifacts = artifacts
        self.tmp = tempfile.mkdtemp(prefix="larkbeam-e2e.")
        self.prefix = os.path.join(self.tmp, "prefix")
        self.processes = []  # (name, Popen) to stop at the end
        self.display = None
        self.env = dict(os.environ)
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("DISPLAY", None)
        self.probe_exe = os.path.join(self.tmp, "probe.exe")
        self.shot_count = 0

    # -- processes -------------------------------------------------------

    def spawn(self, name, argv, stdout=None, stderr=None, **kwargs):
        out = open(stdout or os.devnull, "wb")
        err = open(stderr, "wb") if stderr else subprocess.STDOUT
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=err, env=self.env,
                                **kwargs)
        out.close()
        if stderr:
            err.close()
        self.processes.append((name, proc))
        return proc

    def run_wine(self, args, timeout=60, output=None):
        """Runs a Wine program to its end; its output goes to a file."""
        path = output or os.path.join(self.tmp, "wine-run.out")
        with open(path, "wb") as out:
            rc = subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                env=self.env, timeout=timeout).returncode
        with open(path, "rb") as f:
            return rc, f.read().decode("latin-1").replace("\r\n", "\n")

    def stop(self, proc, sig=signal.SIGTERM, timeout=10):
        if proc.poll() is None:
            try:
                proc.send_signal(sig)
                proc.wait(timeout=timeout)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                proc.kill()
                proc.wait()

    def prefix_processes(self):
        """Pids of the Wine processes of this run's prefix: the programs and
        the services that the first of them started, which outlive both."""
        pids = []
        marker = f"WINEPREFIX={self.prefix}".encode()
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if marker in f.read().split(b"\0"):
                        pids.append(int(entry))
            except OSError:
                pass
        return pids

    def close(self):
        # Programs first, then the services of the prefix, then the Wine
        # server, then the display.
        for name, proc in reversed(self.processes):
            if name not in ("wineserver", "xvfb"):
                self.stop(proc)
        server = [proc.pid for name, proc in self.processes if name == "wineserver"]
        for pid in self.prefix_processes():
            if pid not in server:
                try:
                    os.kill(pid, signal.SIGTERM)
                except OSError:
                    pass
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and [p for p in self.prefix_processes() if p not in server]:
            time.sleep(0.1)
        for pid in self.prefix_processes():
            if pid not in server:
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
        for wanted in ("wineserver", "xvfb"):
            for name, proc in self.processes:
                if name == wanted:
                    self.stop(proc)
        shutil.rmtree(self.tmp, ignore_errors=True)

    # -- set-up ----------------------------------------------------------

    def start_display(self):
        for number in range(90, 200):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            proc = self.spawn("xvfb", ["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=os.path.join(self.tmp, "xvfb.log"))
            try:
                wait_for("Xvfb", lambda: proc.poll() is not None or os.path.exists(f"/tmp/.X11-unix/X{number}"), 10,
                         0.1)
            except Failure:
                pass
            if proc.poll() is None:
                self.display = f":{number}"
                self.env["DISPLAY"] = self.display
                return
        raise Failure("no free X display")

    def start_wine(self):
        # The prefix is made headless, then a persistent server keeps it warm.
        log(f"-- Wine prefix {self.prefix}")
        env = dict(self.env)
        env.pop("DISPLAY", None)
        with open(os.path.join(self.tmp, "wineboot.log"), "wb") as out:
            subprocess.run(["wineboot", "-i"], env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                           timeout=180)
            subprocess.run(["wineserver", "-w"], env=env, timeout=180)
        # Without a window manager Wine must draw the frames itself, or
        # closing a window stalls.
        self.run_wine(["reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f"])
        # Wine's own Tahoma, which stands in for the dialog font, has no
        # Windows metrics: labels wrap and lose words. DejaVu Sans keeps every
        # label whole, so screenshots show the dialog as users read it.
        substitutes = os.path.join(self.tmp, "fonts.reg")
        with open(substitutes, "w") as f:
            f.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\n")
            for face in ("MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"):
                f.write(f'"{face}"="DejaVu Sans"\n')
        self.run_wine(["regedit", "/S", "Z:" + substitutes.replace("/", "\\")])
        # The caption buttons are glyphs of Wine's Marlett font, which the
        # packaged prefix lacks (a plain "r" would stand in the close box).
        marlett = "/usr/share/wine/fonts/marlett.ttf"
        if os.path.exists(marlett):
            fonts = os.path.join(self.prefix, "drive_c", "windows", "Fonts")
            os.makedirs(fonts, exist_ok=True)
            shutil.copy(marlett, fonts)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=60)
        # The server takes the beacon's pseudo-terminal as its controlling
        # terminal and reports loudly when the far end closes: keep it in a log.
        self.spawn("wineserver", ["wineserver", "-p", "-f"], stdout=os.path.join(self.tmp, "wineserver.log"),
                   start_new_session=True)
        time.sleep(0.5)
        # Start the long-lived services now, with their output discarded.
        self.run_wine(["cmd", "/c", "exit"])

    def build_probe(self, source):
        subprocess.run(["x86_64-w64-mingw32-gcc", "-O1", "-Wall", "-static", "-o", self.probe_exe, source],
                       check=True)

    # -- the display -----------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env, check=True, stdout=subprocess.DEVNULL,
                       timeout=30)

    def screenshot(self, name, rect=None):
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, name + ".png")
        argv = ["import", "-display", self.display, "-window", "root"]
        if rect:
            left, top, right, bottom = rect
            argv += ["-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage"]
        subprocess.run(argv + [path], env=self.env, check=False, timeout=30)
        return path

    def windows(self):
        """The visible top-level windows, one line each: class, enabled, title."""
        rc, out = self.probe("windows")
        return [line for line in out.splitlines() if line.startswith("window ")]

    def probe(self, *args):
        rc, out = self.run_wine([self.probe_exe, *[str(a) for a in args]], timeout=30,
                                output=os.path.join(self.tmp, "probe.out"))
        return rc, out


class Beacon:
    """larkbeam-sim on a pseudo-terminal, reached by the program as COM7."""

    def __init__(self, desk, sim, generation, eeprom=None, extra=()):
        self.desk = desk
        self.log_path = os.path.join(desk.tmp, f"sim-{len(desk.processes)}.log")
        self.eeprom = eeprom
        link = os.path.join(desk.prefix, "dosdevices", COM_PORT.lower())
        argv = [sim, "--generation", str(generation), "--link", link, "--log", self.log_path, *extra]
        if eeprom:
            argv += ["--eeprom", eeprom]
        out = os.path.join(desk.tmp, "sim.out")
        self.proc = desk.spawn("sim", argv, stdout=out, stderr=out + ".err")
        wait_for("the beacon's COM link", lambda: os.path.islink(link) or self.proc.poll() is not None, 10, 0.05)
        if self.proc.poll() is not None:
            raise Failure("larkbeam-sim did not start: " + open(out + ".err").read())

    def log_text(self):
        try:
            with open(self.log_path) as f:
                return f.read()
        except OSError:
            return ""

    def notes(self):
        return [line.split(" note ", 1)[1] for line in self.log_text().splitlines() if " note " in line]

    def stop(self):
        self.desk.stop(self.proc)


class App:
    """One run of LarkbeamConfig.exe."""

    def __init__(self, desk, exe, args=()):
        self.desk = desk
        self.out = os.path.join(desk.tmp, "app.out")
        self.proc = desk.spawn("app", ["wine", exe, *args], stdout=self.out)
        self.last = None
        self.window = None
        self.started = time.monotonic()
        self.last = wait_for("the main dialog to be visible", self._visible_dump, 60, 0.2)
        self.visible_after = time.monotonic() - self.started

    def _visible_dump(self):
        if self.proc.poll() is not None:
            raise Failure(f"the program ended early with code {self.proc.returncode}")
        rc, out = self.desk.probe("dump")
        if rc == 0:
            dump = Dump(out)
            if dump.visible:
                return dump
        return None

    # -- looking ---------------------------------------------------------

    def dump(self):
        rc, out = self.desk.probe("dump")
        if rc != 0:
            raise Failure("the dialog is gone: " + out.strip())
        self.last = Dump(out)
        return self.last

    def status(self):
        rc, out = self.desk.probe("status")
        if rc != 0:
            raise Failure("the dialog is gone: " + out.strip())
        line = out.strip().splitlines()[-1]
        return unescape(line[len('status "'):-1])

    def wait_status(self, wanted, timeout=30, dump=True):
        """Waits for a status line equal to `wanted` (text) or matching it
        (callable). Returns a full dump taken after the match, or only the
        status text when `dump` is false (a full dump is slow while a transfer
        runs: every control's answer waits for the step under way)."""
        test = wanted if callable(wanted) else (lambda s: s == wanted)
        seen = []

        def look():
            status = self.status()
            seen.append(status)
            return (status,) if test(status) else None

        try:
            (status,) = wait_for(f"status {wanted!r}", look, timeout, 0.1)
        except Failure as e:
            raise Failure(f"{e}; the status line shows {seen[-1] if seen else None!r}") from None
        return self.dump() if dump else status

    def windows(self):
        return self.desk.windows()

    def window_titled(self, title):
        for line in self.windows():
            if line.endswith(f'"{title}"'):
                return line
        return None

    def wait_window(self, title, timeout=20):
        return wait_for(f"a window titled {title!r}", lambda: self.window_titled(title), timeout, 0.2)

    def screenshot(self, name):
        rect = self.dump().rect
        return self.desk.screenshot(name, rect)

    # -- acting ----------------------------------------------------------

    def centre_of(self, ident):
        # On a loaded machine one probe can miss the dialog for a moment (the
        # previous program still going away); ask again before giving up.
        deadline = time.monotonic() + 10
        while True:
            rc, out = self.desk.probe("rect", ident)
            if rc == 0:
                break
            if time.monotonic() > deadline:
                raise Failure(f"no control {ident}: {out.strip()}")
            time.sleep(0.25)
        left, top, right, bottom = (int(v) for v in out.split())
        return (left + right) // 2, (top + bottom) // 2

    def click(self, ident):
        x, y = self.centre_of(ident)
        self.desk.xdotool("mousemove", x, y, "click", "1")
        time.sleep(0.15)

    def focus(self, title=TITLE):
        ids = subprocess.run(["xdotool", "search", "--name", "^" + re.escape(title) + "$"], env=self.desk.env,
                             capture_output=True, text=True).stdout.split()
        if not ids:
            raise Failure(f"no X window titled {title!r}")
        self.desk.xdotool("windowfocus", "--sync", ids[-1])

    def key(self, *keys, title=TITLE):
        self.focus(title)
        self.desk.xdotool("key", "--delay", "40", *keys)
        time.sleep(0.15)

    def type_into(self, ident, text, multiline=False):
        """Replaces the text of an edit control as a user would: click, select
        everything, type."""
        self.click(ident)
        if multiline:
            self.desk.xdotool("key", "ctrl+Home", "ctrl+shift+End", "Delete")
        else:
            self.desk.xdotool("key", "End", "shift+Home", "Delete")
        if text:
            # Line breaks of a multi-line text are typed one line at a time.
            for i, line in enumerate(text.split("\n")):
                if i:
                    self.desk.xdotool("key", "ctrl+Return")
                if line:
                    self.desk.xdotool("type", "--delay", "15", "--", line)
        time.sleep(0.1)

    def close_box(self):
        rc, out = self.desk.probe("closebox")
        if rc != 0:
            raise Failure("the close box was not found")
        x, y = out.split()
        self.desk.xdotool("mousemove", x, y, "click", "1")

    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout} s") from None

    def alive(self):
        return self.proc.poll() is None

    def kill(self):
        self.desk.stop(self.proc)
