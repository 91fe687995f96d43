#!/usr/bin/env python3
"""The layer check over small trees laid out as the repository: a tree that keeps to
its layers passes with its summary (a build folder's sources are not looked at), and
each wrong-way include, hand-written declaration and import is named on its own line,
with the run failing."""

import os
import subprocess
import sys
import tempfile

SYSTEMS = ("posix", "windows")

# Every tree holds these, each a form the check lets through; each case adds or
# replaces files.
BASE = {
    "platform/pc.h": "void SetTextMode();\n",
    "platform/common/machine.h": '#include "platform/pc.h"\n',
    "platform/realtime/sleep.h": "",
    # A generated source reached through a header that states its size.
    "platform/realtime/icon_pixels.h": "namespace realtime {\nconstexpr int kIconSize = 2;\n"
                                       "extern const unsigned char kIconRgb[kIconSize * kIconSize * 3];\n}\n",
    "platform/realtime/icon.cpp": '#include "platform/realtime/icon_pixels.h"\n',
    "soundkit/realtime/output.h": "",
    "display/frame_buffer.h": '#include <cstdint>\n#include <platform/pc.h>\n',
    # A source declares what its own folder defines; the C library's environ.
    "display/frame_buffer.cpp": '#include "display/frame_buffer.h"\nextern char** environ;\n'
                                "namespace {\nvoid Clear(int colour);\n}\nvoid Clear(int colour) {}\n",
    "driver/intro.h": "void RunIntro();\n",
    "driver/intro.cpp": '#include "display/frame_buffer.h"\n#include "driver/intro.h"\nvoid RunIntro() {}\n',
    "tools/capture/processes.h": "",
    "tests/support/folder.h": "",
    "tests/fuzz/replay.cpp": 'extern "C" int FuzzOne(const char* data, int size);\n',
    "tests/fuzz/pcx_fuzz.cpp": 'extern "C" int FuzzOne(const char* data, int size) { return 0; }\n',
    # Python: a suite on its own modules, the tests' support and the scripts' library;
    # a measurement on the scripts' library.
    "scripts/lib/browser.py": "import json\n",
    "scripts/measure-pace": "#!/usr/bin/python3\nfrom browser import Browser\n",
    "tests/support/sound_server.py": "import browser\n",
    "tests/intro/sound_test.py": "import sound_server\nfrom browser import Browser\n",
    "tests/intro/intro_test.py": "import sound_test\n",
    "build-web/deps/vendored.cpp": '#include "anything/at/all.h"\nvoid RunIntro();\n',
    "build-web/deps/vendored.py": "import sound_test\n",
}
for system in SYSTEMS:
    BASE.update({
        f"platform/{system}/sleep.cpp": '#include "platform/realtime/sleep.h"\n#include "platform/common/machine.h"\n',
        f"platform/{system}/names.h": "",
        f"soundkit/{system}/output.cpp":
            f'#include "soundkit/realtime/output.h"\n#include "platform/{system}/names.h"\n',
        f"tools/capture/{system}/processes.cpp": '#include "tools/capture/processes.h"\n',
        f"tests/support/{system}/folder.cpp": '#include "tests/support/folder.h"\n',
    })

PASSES = ("a tree that keeps to its layers", {}, 0,
          "check-layers: 18 includes and 5 imports in 29 files keep to the layers\n")

CASES = [
    PASSES,
    # Includes, quoted and in angle brackets.
    ("a subsystem that includes one above it",
     {"display/palette.cpp": '#include "display/frame_buffer.h"\n#include "driver/intro.h"\n'}, 1,
     "display/palette.cpp:2: display may not include driver/intro.h\n"),
    ("a subsystem that includes one above it in angle brackets",
     {"display/palette.cpp": "#include <driver/intro.h>\n"}, 1,
     "display/palette.cpp:1: display may not include driver/intro.h\n"),
    ("one backend that borrows from another",
     {"platform/web/web_pc.cpp": '#include "platform/common/machine.h"\n#include "../realtime/sleep.h"\n'}, 1,
     "platform/web/web_pc.cpp:2: platform/web may not include platform/realtime/sleep.h\n"),
    ("the platform that reaches into a tool",
     {"platform/common/frame.cpp": '#include "tools/capture/processes.h"\n'}, 1,
     "platform/common/frame.cpp:1: platform/common may not include tools/capture/processes.h\n"),
    ("a header that is not there",
     {"display/palette.cpp": '#include "display/palette.h"\n'}, 1,
     "display/palette.cpp:1: cannot find display/palette.h\n"),
    # Declarations written by hand.
    ("a source that declares a function of a layer above it",
     {"pictures/load.cpp": "void RunIntro();\n"}, 1,
     "pictures/load.cpp:1: pictures may not declare RunIntro (driver/intro.h)\n"),
    ("a header that declares a function of a layer above it, in a namespace",
     {"pictures/load.h": "namespace pictures {\n\n[[noreturn]] void\n  RunIntro();\n}\n"}, 1,
     "pictures/load.h:3: pictures may not declare RunIntro (driver/intro.h)\n"),
    ("a source that reaches a generated source's pixels and size by hand",
     {"platform/realtime/icon.cpp": "extern const int kIconSize;\nextern const unsigned char kIconRgb[];\n"}, 1,
     "platform/realtime/icon.cpp:1: kIconSize is declared by hand; include the header that declares it\n"
     "platform/realtime/icon.cpp:2: kIconRgb is declared by hand; include the header that declares it\n"),
    ("a source that declares another folder's variable by hand",
     {"pictures/data_file.cpp": "unsigned DataFile = 0;\n",
      "effects/spray.cpp": '#include "display/frame_buffer.h"\nextern unsigned DataFile;\n'}, 1,
     "effects/spray.cpp:2: DataFile is declared by hand; include the header that declares it\n"),
    # Python imports.
    ("a test suite that imports another suite's test",
     {"tests/windows/intro_under_wine.py": "import os\nfrom sound_test import start_server\n"}, 1,
     "tests/windows/intro_under_wine.py:2: tests/windows may not import tests/intro/sound_test.py\n"),
    ("a measurement that imports a test",
     {"scripts/measure-pace": "#!/usr/bin/python3\nimport sound_test\n"}, 1,
     "scripts/measure-pace:2: scripts may not import tests/intro/sound_test.py\n"),
    ("the scripts' library that imports the tests' support",
     {"scripts/lib/browser.py": "def f():\n    import sound_server\n"}, 1,
     "scripts/lib/browser.py:2: scripts/lib may not import tests/support/sound_server.py\n"),
    # The systems' folders.
    ("a system nobody named",
     {"platform/macos/sleep.cpp": '#include "platform/realtime/sleep.h"\n'}, 1,
     "platform/macos/sleep.cpp: the layer table has no rule for platform/macos\n"),
]
for system, other in (SYSTEMS, SYSTEMS[::-1]):
    CASES += [
        (f"platform/{system} that reaches into platform/{other}",
         {f"platform/{system}/sleep.cpp": f'#include "platform/{other}/names.h"\n'}, 1,
         f"platform/{system}/sleep.cpp:1: platform/{system} may not include platform/{other}/names.h\n"),
        (f"the shared platform that reaches into platform/{system}",
         {"platform/common/files.cpp": f'#include "platform/{system}/names.h"\n'}, 1,
         f"platform/common/files.cpp:1: platform/common may not include platform/{system}/names.h\n"),
        (f"soundkit/{system} that reaches into platform/{other}",
         {f"soundkit/{system}/output.cpp": f'#include "platform/{other}/names.h"\n'}, 1,
         f"soundkit/{system}/output.cpp:1: soundkit/{system} may not include platform/{other}/names.h\n"),
        (f"tools/capture/{system} that reaches into tools/capture/{other}",
         {f"tools/capture/{system}/processes.h": "",
          f"tools/capture/{other}/processes.cpp": f'#include "tools/capture/{system}/processes.h"\n'}, 1,
         f"tools/capture/{other}/processes.cpp:1: tools/capture/{other} may not include "
         f"tools/capture/{system}/processes.h\n"),
        (f"tests/support/{system} that reaches into a suite",
         {"tests/intro/dialog.h": "",
          f"tests/support/{system}/folder.cpp": '#include "tests/intro/dialog.h"\n'}, 1,
         f"tests/support/{system}/folder.cpp:1: tests/support/{system} may not include tests/intro/dialog.h\n"),
    ]


def run_case(check, files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**BASE, **files}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        return subprocess.run([sys.executable, check, root], capture_output=True, text=True)


def main():
    check = sys.argv[1]
    failures = []
    for name, files, code, output in CASES:
        result = run_case(check, files)
        if result.returncode != code or result.stdout != output:
            failures.append(f"{name}: exit {result.returncode}, printed:\n{result.stdout}{result.stderr}")
    for failure in failures:
        print(failure)
    print(f"all {len(CASES)} cases as expected" if not failures else f"{len(failures)} cases failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
