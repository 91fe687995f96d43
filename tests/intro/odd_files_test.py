#!/usr/bin/env python3
"""Odd files in place of either data file, through both programs: each run ends by
itself with exit code 1 and a line that names the file, its folder and what is wrong
with it; none waits on a FIFO or reads an endless device. A data file of several GB
is read only as far as its five pictures go.

usage: odd_files_test.py EMBERFOG EMBERFOG_CAPTURE RUN_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

# Only a guard against a run that blocks: every case ends at once when it is right.
PATIENCE_SECONDS = 20
FIVE_GIB = 5 << 30


def folder_kinds():
    """(name, make, reason) for each odd thing; make(path) puts it at path."""
    return [
        ("a folder", os.mkdir, "is a folder, not a file"),
        ("a FIFO", os.mkfifo, "is a FIFO, not a file"),
        ("a link to an endless device", lambda p: os.symlink("/dev/zero", p),
         "is a character device, not a file"),
        ("a loop of links", lambda p: os.symlink(os.path.basename(p), p),
         "is a loop of symbolic links"),
        ("a dangling link", lambda p: os.symlink("nowhere", p),
         "is a symbolic link to something that does not exist"),
        ("nothing", lambda p: None, "not found"),
        ("an unreadable file", make_unreadable, "permission denied"),
    ]


def make_unreadable(path):
    with open(path, "wb") as f:
        f.write(b"x" * 100)
    os.chmod(path, 0)


def make_sparse(path):
    with open(path, "wb") as f:
        f.truncate(FIVE_GIB)  # sparse: no disk space taken


def huge_copy_of(original):
    def make(path):
        shutil.copyfile(original, path)
        with open(path, "r+b") as f:
            f.truncate(FIVE_GIB)  # sparse: no disk space taken
    return make


def run(argv, folder, stdin):
    # No installed data folder may answer for a missing file.
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_DATA_DIRS="/nonexistent")
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "ULTRASND"):
        env.pop(name, None)
    try:
        done = subprocess.run(argv, cwd=folder, input=stdin, capture_output=True, env=env,
                              timeout=PATIENCE_SECONDS)
    except subprocess.TimeoutExpired:
        return None, "", ""
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def main():
    intro, capture, run_dir = sys.argv[1:4]
    # The intro also searches its own folder, which holds the data files: a copy of it
    # in a folder of its own searches only the test's folder.
    alone = tempfile.TemporaryDirectory(prefix="emberfog-odd-bin-")
    intro = shutil.copy(intro, alone.name)
    programs = [
        ("emberfog", lambda folder: [intro], b"5"),
        ("emberfog-capture", lambda folder: [capture, "--quiet", "--data", folder, "--stop-frame", "10"], b""),
    ]
    failures = []
    as_root = os.geteuid() == 0
    for program, argv_in, stdin in programs:
        for data_file in ("emberfog.dat", "emberfog.s3m"):
            cases = folder_kinds()
            if data_file == "emberfog.s3m":
                cases.append(("a module of several GB", make_sparse, "is larger than an S3M module can be"))
            for name, make, reason in cases:
                if name == "an unreadable file" and as_root:
                    continue  # root reads it anyway
                with tempfile.TemporaryDirectory(prefix="emberfog-odd-") as folder:
                    folder = os.path.realpath(folder)
                    for good in ("emberfog.dat", "emberfog.s3m"):
                        if good != data_file:
                            os.symlink(os.path.join(run_dir, good), os.path.join(folder, good))
                    make(os.path.join(folder, data_file))
                    code, out, err = run(argv_in(folder), folder, stdin)
                    # Where no folder holds emberfog.dat, every folder searched is named,
                    # this one first.
                    nowhere = program == "emberfog" and (name, data_file) == ("nothing", "emberfog.dat")
                    searched = folder + (", " if nowhere else ")")
                    last_line = out.rstrip("\n").rsplit("\n", 1)[-1] + "\n"
                    described = last_line.startswith(f"{data_file} (looked for in {searched}") and \
                        last_line.endswith(f"): {reason}\n")
                    where = f"{program}, {name} as {data_file}"
                    if code is None:
                        failures.append(f"{where}: still running after {PATIENCE_SECONDS} s")
                    elif code != 1 or not described:
                        failures.append(f"{where}: exit code {code}, output ends:\n{out[-300:]}{err[-300:]}")
                    if data_file == "emberfog.s3m" and code is not None and "MIDAS Error: " not in out:
                        failures.append(f"{where}: no MIDAS Error line:\n{out[-300:]}")

    # Five pictures and 5 GB behind them: the pictures are all that is read. The intro
    # then finds no display and says so on a line of its own; the capture records.
    with tempfile.TemporaryDirectory(prefix="emberfog-odd-") as folder:
        os.symlink(os.path.join(run_dir, "emberfog.s3m"), os.path.join(folder, "emberfog.s3m"))
        huge_copy_of(os.path.join(run_dir, "emberfog.dat"))(os.path.join(folder, "emberfog.dat"))
        for program, argv_in, stdin in programs:
            code, out, err = run(argv_in(folder), folder, stdin)
            expected = (1, "Testing free memory...OK\nemberfog: no display: ") if program == "emberfog" \
                else (0, "Testing free memory...OK")
            if code != expected[0] or expected[1] not in out:
                failures.append(f"{program}, a data file of several GB: exit code {code}, output:\n"
                                f"{out[-300:]}{err[-300:]}")

    for failure in failures:
        print("FAILED:", failure)
    print(f"{len(failures)} failures" + (" (the unreadable case is skipped as root)" if as_root else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
