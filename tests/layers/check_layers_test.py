#!/usr/bin/env python3
"""The layer check over small trees laid out as the repository: a tree that keeps to
its layers passes with its summary (a build folder's sources are not looked at), and
each wrong-way include is named on its own line, with the run failing."""

import os
import subprocess
import sys
import tempfile

# Every tree holds these; each case adds its own files.
BASE = {
    "platform/pc.h": "",
    "platform/common/machine.h": '#include "platform/pc.h"\n',
    "display/frame_buffer.h": '#include <cstdint>\n#include "platform/pc.h"\n',
    "driver/intro.cpp": '#include "display/frame_buffer.h"\n',
    "build-web/deps/vendored.cpp": '#include "anything/at/all.h"\n',
}

CASES = [
    ("a tree that keeps to its layers", {}, 0,
     "check-layers: 3 includes in 4 files keep to the layers\n"),
    ("a subsystem that includes one above it",
     {"display/palette.cpp": '#include "display/frame_buffer.h"\n#include "driver/intro.h"\n',
      "driver/intro.h": ""}, 1,
     "display/palette.cpp:2: display may not include driver/intro.h\n"),
    ("one backend that borrows from another",
     {"platform/web/web_pc.cpp": '#include "platform/common/machine.h"\n#include "../realtime/clock.h"\n',
      "platform/realtime/clock.h": ""}, 1,
     "platform/web/web_pc.cpp:2: platform/web may not include platform/realtime/clock.h\n"),
    ("the platform that reaches into a tool",
     {"platform/common/frame.cpp": '#include "tools/capture/frame_image.h"\n',
      "tools/capture/frame_image.h": ""}, 1,
     "platform/common/frame.cpp:1: platform/common may not include tools/capture/frame_image.h\n"),
    ("a header that is not there",
     {"display/palette.cpp": '#include "display/palette.h"\n'}, 1,
     "display/palette.cpp:1: cannot find display/palette.h\n"),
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
    print("every case as expected" if not failures else f"{len(failures)} cases failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
