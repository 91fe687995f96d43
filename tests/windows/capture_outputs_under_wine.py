#!/usr/bin/env python3
"""emberfog-capture.exe's outputs under Wine, where Windows' own calls check and make
them: names in another script (also for --data, and in the messages, byte for byte),
either slash, "\\?\", UNC and long names, one file by any of its names, device names,
and each refusal with its line and exit code (2 for a command line that cannot be right,
1 for an output that cannot be made), before the first frame.

usage: capture_outputs_under_wine.py WINE CAPTURE_EXE RUN_DIR
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile

USAGE, FAILURE = 2, 1
DATA_FOLDERS = ("Дата", "日本", "é")
# Past MAX_PATH (260) once completed.
LONG = "\\".join(letter * 90 for letter in "abc")
# Wine's short name for longfilename-output.wav, made from a hash of the long one.
SHORT = "LONG~WOX.WAV"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def prepare(folder, run_dir):
    """What the cases meet: a file, a frame, a folder, a read-only file, data folders
    named in other scripts, a folder without data."""
    os.makedirs(os.path.join(folder, "frames"))
    os.makedirs(os.path.join(folder, "a folder"))
    os.makedirs(os.path.join(folder, "Ünï 日本 ß"))
    for name in ("kept.wav", "read-only.wav", "longfilename-output.wav", os.path.join("frames", "frame-000007.png")):
        open(os.path.join(folder, name), "wb").close()
    os.chmod(os.path.join(folder, "read-only.wav"), stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
    for data in DATA_FOLDERS:
        os.makedirs(os.path.join(folder, data))
        for name in ("emberfog.dat", "emberfog.s3m"):
            shutil.copy(os.path.join(run_dir, name), os.path.join(folder, data, name))


def main(wine_command, capture, run_dir):
    wine = [part for part in wine_command.split(";") if part]
    prefix = next((part.split("=", 1)[1] for part in wine if part.startswith("WINEPREFIX=")),
                  os.environ.get("WINEPREFIX") or os.path.expanduser("~/.wine"))
    drive_c = windows_path(os.path.join(prefix, "drive_c"))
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
        ("an existing frame, the folder named with a slash", ["--png-dir", "frames/"], FAILURE,
         "{here}\\frames\\frame-000007.png exists", None),
        ("a missing folder", ["--wav", "missing\\music.wav"], FAILURE, "No such file or directory", None),
        ("a read-only file, with --force", ["--wav", "read-only.wav", "--force"], FAILURE,
         "read-only.wav: Permission denied", None),
        ("a folder, with --force", ["--hashes", "a folder", "--force"], FAILURE, "a folder: Is a directory", None),
        ("a file as the frames' folder", ["--png-dir", "kept.wav"], FAILURE, "kept.wav: not a folder", None),
        ("no data folder", ["--data", "nowhere"], FAILURE, "cannot use the data folder nowhere", None),
        ("a data folder in Cyrillic", ["--data", "Дата", "--hashes", "h.txt"], 0, None, "h.txt"),
        ("a data folder in Chinese", ["--data", "日本", "--hashes", "h.txt"], 0, None, "h.txt"),
        ("a data folder in accented Latin", ["--data", "é", "--hashes", "h.txt"], 0, None, "h.txt"),
        ("a folder's name in a message", ["--data", "Ünï 日本 ß"], FAILURE,
         "(looked for in {here}\\Ünï 日本 ß): not found", None),
        ("a \\\\?\\ name", ["--wav", "\\\\?\\{here}\\x1.wav"], 0, None, "x1.wav"),
        ("a \\\\?\\ data folder", ["--data", "\\\\?\\{here}\\Дата", "--hashes", "h.txt"], 0, None, "h.txt"),
        ("a UNC name", ["--wav", "\\\\nosuchserver\\share\\x.wav"], FAILURE,
         "cannot write \\\\nosuchserver\\share\\x.wav: ", None),
        ("a UNC name with slashes", ["--wav", "//nosuchserver/share/x.wav"], FAILURE,
         "cannot write \\\\nosuchserver\\share\\x.wav: ", None),
        ("frames past MAX_PATH", ["--png-dir", LONG], 0, None, os.path.join(*LONG.split("\\"), "frame-000010.png")),
        ("one file by two cases", ["--wav", "same.wav", "--hashes", "SAME.WAV"], USAGE,
         "two outputs name the same file", None),
        ("one file with a trailing dot", ["--wav", "same.wav", "--hashes", "same.wav."], USAGE,
         "two outputs name the same file", None),
        ("one file by its short name", ["--wav", "longfilename-output.wav", "--hashes", SHORT, "--force"], USAGE,
         "two outputs name the same file", None),
        ("one file on C: and Z:", ["--wav", "C:\\emberfog-same.wav", "--hashes", "{drive_c}\\emberfog-same.wav"],
         USAGE, "two outputs name the same file", None),
        ("a device's name", ["--wav", "COM1.wav"], FAILURE, "cannot write COM1.wav: COM1 is a device's name", None),
        ("a device's name for the video", ["--video", "CON"], FAILURE, "cannot write CON: CON is a device's name",
         None),
        ("a device's name for the frames", ["--png-dir", "aux"], FAILURE, "cannot write aux: AUX is a device's name",
         None),
        ("NUL, as /dev/null", ["--wav", "NUL", "--force"], 0, None, None),
        ("a quote in the video's name", ["--video", 'my "quoted" vid.mp4'], FAILURE,
         'Windows allows no " in a file name', None),
        ("a folder as the video", ["--video", "a folder"], FAILURE, "a folder: Is a directory", None),
    ]
    failures = 0
    for name, arguments, code, line, made in cases:
        with tempfile.TemporaryDirectory(prefix="emberfog-capture-outputs-") as folder:
            prepare(folder, run_dir)
            if made and not made.endswith(".png"):
                os.makedirs(os.path.join(folder, os.path.dirname(made)), exist_ok=True)
            arguments = [a.replace("{here}", windows_path(folder)).replace("{drive_c}", drive_c) for a in arguments]
            line = line and line.replace("{here}", windows_path(folder))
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
    # The help names Windows' own folders for the data, none of a POSIX system.
    usage = subprocess.run(wine + [capture, "--help"], capture_output=True, text=True, timeout=120).stdout
    if "..\\share\\emberfog" not in usage or "XDG" in usage or "<prefix>" in usage:
        failures += 1
        print(f"--help names other folders than Windows':\n{usage}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
