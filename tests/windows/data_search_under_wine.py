#!/usr/bin/env python3
"""Where emberfog-capture.exe under Wine finds its data files, and what it says when it
cannot: beside the program, in the current folder, in a folder named in another script,
none at all, a folder in the picture file's place, a picture file another program holds
locked (Windows' own unreadable file: permissions cannot show it here, as the tests run
as root and Wine maps Windows' access to the POSIX one).

usage: data_search_under_wine.py WINE CAPTURE_EXE HOLD_FILE_EXE RUN_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile

DATA = ("emberfog.dat", "emberfog.s3m")


def run_case(wine, capture, hold_file, run_dir, root, program_folder, data_folder, current, odd):
    program_folder, current = os.path.join(root, program_folder), os.path.join(root, current)
    for folder in (program_folder, current):
        os.makedirs(folder, exist_ok=True)
    program = os.path.join(program_folder, "emberfog-capture.exe")
    shutil.copy(capture, program)
    if data_folder is not None:
        for name in DATA:
            shutil.copy(os.path.join(run_dir, name), os.path.join(root, data_folder, name))
    holder = None
    if odd == "folder":
        # The folder holding it is the data folder: the module beside it is taken, the
        # picture file is refused.
        os.makedirs(os.path.join(current, "emberfog.dat"))
        shutil.copy(os.path.join(run_dir, "emberfog.s3m"), current)
    elif odd == "locked":
        holder = subprocess.Popen(wine + [hold_file, os.path.join(root, data_folder, "emberfog.dat")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if holder.stdout.readline().strip() != "held":
            return -1, "the file could not be locked"
    try:
        run = subprocess.run(wine + [program, "--quiet", "--hashes", "hashes.txt", "--stop-frame", "1"],
                             cwd=current, capture_output=True, text=True, timeout=120)
    finally:
        if holder:
            holder.communicate(timeout=60)
    return run.returncode, run.stdout.splitlines()[-1] if run.stdout.strip() else ""


def main(wine_command, capture, hold_file, run_dir):
    wine = [part for part in wine_command.split(";") if part]
    # name, the program's folder, where the data is (None: nowhere), the current folder,
    # what is odd about emberfog.dat; the exit code and the last line expected
    cases = [
        ("beside the program", "program", "program", "elsewhere", None, 0, "Testing free memory...OK"),
        ("in the current folder", "program", "here", "here", None, 0, "Testing free memory...OK"),
        ("in a folder named in another script", "Эмберфог 火", "Эмберфог 火", "elsewhere", None, 0,
         "Testing free memory...OK"),
        ("nowhere", "program", None, "elsewhere", None, 1, "not found"),
        ("a folder in its place", "program", "program", "here", "folder", 1, "is a folder, not a file"),
        ("locked by another program", "program", "program", "elsewhere", "locked", 1, "permission denied"),
    ]
    failures = 0
    for name, program, data, current, odd, code, line in cases:
        with tempfile.TemporaryDirectory(prefix="emberfog-data-search-") as root:
            got_code, got_line = run_case(wine, capture, hold_file, run_dir, root, program, data, current, odd)
        if got_code != code or not got_line.endswith(line):
            failures += 1
            print(f"{name}: exit {got_code}, last line {got_line!r}; expected {code}, ...{line!r}")
        else:
            print(f"{name}: exit {got_code}, {got_line!r}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
