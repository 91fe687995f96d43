"""The sync measurement end to end over a short span: its own sound server, the real
intro through it on a virtual X server, Escape after a few seconds, the recording
aligned with the module. The bounds are generous: the test proves the chain (every
part ran, rows were found, the clock and the screen were compared), while the figures
themselves are for scripts/measure-sync to state, not for a test to hold.

With "stop", one run on the null sink is stopped for 5 s in the middle of the point
cloud (SIGSTOP, then SIGCONT, as job control does), and the answers and the cue after
the resume must keep to the same bounds as in a run that was never stopped.

usage: measure_sync_test.py MEASURE_SYNC BUILD_DIR [stop]
"""

import re
import subprocess
import sys

SCRIPT, BUILD = sys.argv[1], sys.argv[2]
LAST_LINE = re.compile(r"sync: rows median (\S+) ms, p95 (\S+) ms, max (\S+) ms; "
                       r"cue images (\S+) to (\S+) ms after their rows; underruns (\d+)$")
AFTER_RESUME = re.compile(r"^after the resume: rows median (\S+) ms, p95 (\S+) ms, max \S+ ms of (\d+) answers$",
                          re.MULTILINE)


def check(condition, message, output):
    if not condition:
        sys.exit(f"{message}\n--- measure-sync said:\n{output}")


def check_rows(median, p95, output):
    check(median <= 20 and p95 <= 60, "the heard clock is far from what was heard", output)


def measure(seconds, *mode):
    """One short run, Escape `seconds` after the window opens; returns what the script said."""
    result = subprocess.run([SCRIPT, "--build", BUILD, "--seconds", str(seconds), *mode], capture_output=True,
                            text=True, timeout=600)
    output = result.stdout + result.stderr
    lines = result.stdout.strip().splitlines()
    check(result.returncode == 0, f"measure-sync ended with {result.returncode}", output)
    check("emberfog ended with exit code" not in result.stderr, "the intro did not end cleanly", output)
    match = LAST_LINE.match(lines[-1]) if lines else None
    check(match is not None, "no figures on the last line", output)
    median, p95, worst, earliest, latest, underruns = (float(v) for v in match.groups())
    check_rows(median, p95, output)
    check(-100 <= earliest <= latest <= 150, "cue images far from their rows, or none found", output)
    check(underruns <= 10, "the sound kept breaking up", output)
    # The slow sink still plays what it already holds, about 190 ms.
    stopped = re.search(r"sound stopped (\S+) ms after Escape", result.stdout)
    check(stopped is not None and float(stopped.group(1)) <= 500, "the sound went on after Escape", output)
    print(output)
    return output


if sys.argv[3:] == ["stop"]:
    # Stopped 12 s after the window opens, in the point cloud; the first cue, (2, 0),
    # comes about 3 s after the resume, Escape 7 s after it.
    output = measure(24, "--stop", "12")
    after = AFTER_RESUME.search(output)
    check(after is not None and int(after.group(3)) > 1000, "too few answers after the resume", output)
    check_rows(float(after.group(1)), float(after.group(2)), output)
else:
    # Escape 18 s after the window opens: the song is then past its first cue, (2, 0), at 15.4 s.
    measure(18)
    measure(18, "--slow-sink")
