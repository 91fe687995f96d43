#!/usr/bin/env python3
"""Both programs under an address-space limit swept from too small to enough (prlimit
--as): every run ends by itself with exit code 0 or 1, never an abort (134) or another
signal, and a run that fails ends with a line of the program's own. Only the dynamic
loader may fail before the program starts (exit code 127, its own message).

usage: memory_limit_sweep_test.py EMBERFOG EMBERFOG_CAPTURE RUN_DIR
"""
import os
import re
import subprocess
import sys
import tempfile

PATIENCE_SECONDS = 60  # a guard against a hang only
MIB = 1 << 20

# The last line of a run that failed: the intro's own texts and the programs' lines.
OWN_LINE = re.compile(r"^(Demo can not start\.\.\. Try to free more memory\.\.\."
                      r"|MIDAS Error: .+|emberfog(-capture)?: .+|emberfog\.(s3m|dat) .+)$")


def sweep(name, argv, stdin, folder, limits, is_normal_end):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    for variable in ("DISPLAY", "WAYLAND_DISPLAY", "ULTRASND"):
        env.pop(variable, None)
    failures = []
    ends = {"loader": 0, "own line": 0, "normal": 0}
    for limit in limits:
        try:
            done = subprocess.run(["prlimit", f"--as={limit}", *argv], cwd=folder, input=stdin,
                                  capture_output=True, env=env, timeout=PATIENCE_SECONDS)
        except subprocess.TimeoutExpired:
            failures.append(f"{name} at {limit // 1024} KiB: still running after {PATIENCE_SECONDS} s")
            continue
        out = done.stdout.decode("utf-8", "replace")
        err = done.stderr.decode("utf-8", "replace")
        lines = [line for line in out.splitlines() if line.strip()]
        last = lines[-1] if lines else ""
        where = f"{name} at {limit // 1024} KiB: exit code {done.returncode}"
        if done.returncode == 127 and "error while loading shared libraries" in err:
            ends["loader"] += 1
        elif is_normal_end(done.returncode, last):
            ends["normal"] += 1
        elif done.returncode == 1 and OWN_LINE.match(last) and "terminate called" not in err:
            ends["own line"] += 1
        else:
            failures.append(f"{where}\n  last line: {last!r}\n  errors: {err[-400:]!r}")
    print(f"{name}: {ends}")
    if ends["own line"] == 0:
        failures.append(f"{name}: no limit of the sweep made the program itself run short")
    if ends["normal"] == 0:
        failures.append(f"{name}: no limit of the sweep was enough for the program's normal end")
    return failures


def main():
    intro, capture, run_dir = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="emberfog-memory-") as folder:
        for name in ("emberfog.dat", "emberfog.s3m"):
            os.symlink(os.path.join(run_dir, name), os.path.join(folder, name))
        # The intro, with no display, ends with the no-display line once it has
        # memory enough; the capture records its first two seconds.
        failures = sweep("emberfog", [intro], b"5", folder, range(16 * MIB, 80 * MIB, MIB),
                         lambda code, last: code == 1 and last.startswith("emberfog: no display: "))
        failures += sweep("emberfog-capture", [capture, "--quiet", "--data", folder, "--stop-frame", "140"],
                          b"", folder, range(4 * MIB, 32 * MIB, MIB // 2), lambda code, last: code == 0)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
