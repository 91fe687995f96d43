#!/usr/bin/env python3
"""emberfog-capture.exe's outputs under Wine, where Windows' own calls check and make
them: names in another script, either slash, and each refusal with its line and exit
code (2 for a command line that cannot be right, 1 for an output that cannot be made).

usage: capture_outputs_under_wine.py WINE CAPTURE_EXE RUN_DIR
"""

import os
import stat
import subprocess
import sys
import tempfile

USAGE, FAILURE = 2, 1


def prepare(folder):
    """What the cases meet: a file, a frame, a folder, a read-only file."""
    os.makedirs(os.path.join(folder, "frames"))
    os.makedirs(os.path.join(folder, "a folder"))
    for name in ("kept.wav", "read-only.wav", os.path.join("frames", "frame-000007.png")):
        open(os.path.join(folder, name), "wb").close()
    os.chmod(os.path.join(folder, "read-only.wav"), stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)


def main(wine_command, capture, run_dir):
    wine = [part for part in wine_command.split(";") if part]
    # name, arguments, exit code, a part of the one line on standard error (None: the
    # run succeeds), a file the run must leave
    cases = [
        ("a name in another script, a backslash", ["--wav", "музыка\\звук 音.wav"], 0, None,
         os.path.join("музыка", "звук 音.wav")),
        ("two outputs, one file, either slash", ["--wav", "same.out", "--log", ".\\same.out"], USAGE,
         "two outputs name the same file", None),
        ("an output that is also a frame", ["--png-dir", "frames", "--frame", "7=frames\\frame-000007.png"],
         USAGE, "frame-000007.png is also a frame of --png-dir", None),
        ("an existing file", ["--wav", "kept.wav"], FAILURE, "kept.wav exists; --force overwrites it", None),
        ("an existing frame", ["--png-dir", "frames"], FAILURE,
         "frame-000007.png exists; --force overwrites the frames", None),
        ("a missing folder", ["--wav", "missing\\music.wav"], FAILURE, "No such file or directory", None),
        ("a read-only file, with --force", ["--wav", "read-only.wav", "--force"], FAILURE,
         "read-only.wav: Permission denied", None),
        ("a folder, with --force", ["--hashes", "a folder", "--force"], FAILURE, "a folder: Is a directory", None),
        ("a file as the frames' folder", ["--png-dir", "kept.wav"], FAILURE, "kept.wav: not a folder", None),
        ("no data folder", ["--data", "nowhere"], FAILURE, "cannot use the data folder nowhere", None),
    ]
    failures = 0
    for name, arguments, code, line, made in cases:
        with tempfile.TemporaryDirectory(prefix="emberfog-capture-outputs-") as folder:
            prepare(folder)
            if made:
                os.makedirs(os.path.join(folder, os.path.dirname(made)))
            data = [] if "--data" in arguments else ["--data", run_dir]
            run = subprocess.run(wine + [capture, "--quiet", "--stop-frame", "10"] + data + arguments,
                                 cwd=folder, capture_output=True, text=True, timeout=120)
            problems = []
            if run.returncode != code:
                problems.append(f"exit {run.returncode}, expected {code}")
            if line is None and run.stderr:
                problems.append(f"said {run.stderr.strip()!r}")
            if line is not None and (not run.stderr.startswith("emberfog-capture: ") or line not in run.stderr
                                     or run.stderr.count("\n") != 1):
                problems.append(f"said {run.stderr.strip()!r}, expected one line with {line!r}")
            if made and not os.path.isfile(os.path.join(folder, made)):
                problems.append(f"{made} was not made: {os.listdir(folder)}")
        if problems:
            failures += 1
            print(f"{name}: " + "; ".join(problems))
        else:
            print(f"{name}: exit {run.returncode}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
