#!/usr/bin/env python3
"""The include checker on a small tree: each wrong include is named, in every
form the compiler or the browser would follow, and each right one is not."""
import importlib.util
import pathlib
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
spec = importlib.util.spec_from_file_location("check_includes", HERE / "check-includes.py")
check_includes = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_includes)

# Headers the cases include, so that lookups beside a file find them.
HEADERS = ["ui/MainShell.h", "ui/qt/MainWindow.h", "ui/qt/Beside.h", "fleet/FleetRun.h"]
SITE_MODULES = ["ui/web/site/dom.js"]

# (file under src/, its text, what the checker must say about it, or None).
CASES = [
    # Wrong, in the forms a plain '#include "x"' search missed.
    ("device/NoBlank.cpp", '#include"ui/MainShell.h"\n', "device may not use ui"),
    ("device/Angled.cpp", "#include <ui/MainShell.h>\n", "device may not use ui"),
    ("device/Indented.cpp", '  #  include "ui/MainShell.h"\n', "device may not use ui"),
    ("device/Climbs.cpp", '#include "../ui/MainShell.h"\n', "device may not use ui"),
    ("ui/FoundBeside.cpp", '#include "qt/MainWindow.h"\n', "ui may not use ui/qt"),
    ("device/LeavesSrc.cpp", '#include "../../tests/Helper.h"\n', "outside src/"),
    ("ui/win32/Dialog.rc", '#include "fleet/FleetRun.h"\n', "ui/win32 may not use fleet"),
    ("config/Made.h.in", '#include "device/BeaconDevice.h"\n', "config may not use device"),
    ("stray/Loose.cpp", "int x;\n", "in no layer"),
    ("ui/web/site/up.js", "import { App } from '../WebApp.js';\n", "imports ../WebApp.js"),
    ("ui/web/site/bare.js", "import x from 'some-package';\n", "imports some-package"),
    ("ui/web/site/effect.js", "import '../../x.js';\n", "imports ../../x.js"),
    ("ui/web/site/later.js", "const m = await import('../y.js');\n", "imports ../y.js"),
    ("ui/web/site/absent.js", "export { a } from './missing.js';\n", "imports ./missing.js"),
    ("ui/web/site/lines.js", "import {\n  a,\n  b,\n} from '/abs.js';\n", "imports /abs.js"),
    ("ui/web/worker.js.in", "import { z } from '../site/dom.js';\n", "imports ../site/dom.js"),
    # Right.
    ("device/Down.cpp", '#include "record/ConfigJson.h"\n#include <vector>\n#include "Version.h"\n', None),
    ("ui/qt/Up.cpp", '#include "ui/MainShell.h"\n#include "fleet/FleetRun.h"\n#include "Beside.h"\n', None),
    ("ui/qt/Relative.cpp", '#include "../MainShell.h"\n', None),
    ("ui/web/site/fine.js", "import { $ } from './dom.js';\nimport createLarkbeam from './larkbeam.js';\n"
     "// import x from '../commented.js'\nconst list = Array.from('ab');\n", None),
]


class CheckIncludesTest(unittest.TestCase):
    def test_each_case_is_judged_as_written(self):
        with tempfile.TemporaryDirectory() as root:
            src = pathlib.Path(root)
            for name in HEADERS + SITE_MODULES:
                (src / name).parent.mkdir(parents=True, exist_ok=True)
                (src / name).write_text("")
            for name, text, _ in CASES:
                (src / name).parent.mkdir(parents=True, exist_ok=True)
                (src / name).write_text(text)
            problems = check_includes.problems_in(src)
        for name, _, expected in CASES:
            said = [problem for problem in problems if problem.startswith(f"{name}:")]
            with self.subTest(name):
                if expected is None:
                    self.assertEqual(said, [])
                else:
                    self.assertEqual(len(said), 1, problems)
                    self.assertIn(expected, said[0])


if __name__ == "__main__":
    unittest.main()
