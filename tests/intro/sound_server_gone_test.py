"""The sound server goes away in the middle of the song (killed, as a crash or a restart
would): the intro goes on in silence, the song keeping time on the clock from where it
was heard, and Escape still ends it with the farewell and exit code 0.

The intro plays through a PulseAudio server of this test's own (a null sink, no system
daemon, no D-Bus) on a virtual X server; the kit's answers (EMBERFOG_HEARD_LOG: when
asked, the moment answered for, the module frame and row reported) show where the song
stood before and after the server died.

usage: sound_server_gone_test.py EMBERFOG RUN_DIR
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "scripts", "lib"))
sys.path.insert(0, os.path.join(here, "..", "support"))
from pulse_server import start_server  # noqa: E402
from xvfb_session import TestFailure, XvfbSession, wait_until  # noqa: E402

RATE = 44100
PATIENCE = 60.0  # a guard against a hang only
PLAYING_SECONDS = 10.0  # with the server: past the opening picture, into the song
SILENT_SECONDS = 8.0  # after it died


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def main(binary, run_dir):
    with tempfile.TemporaryDirectory(prefix="emberfog-server-gone-") as folder, \
            XvfbSession(1280, 1024) as session:
        env = session.env
        server = start_server(folder, env)
        log = os.path.join(folder, "heard.log")
        env["EMBERFOG_HEARD_LOG"] = log
        # Sound Blaster, 44,100 Hz, no surround, 16-bit, default port.
        program = session.start(binary, cwd=run_dir, keys="45nyy")
        try:
            window = session.find_window("Emberfog", PATIENCE)
            time.sleep(PLAYING_SECONDS)
            streams = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=env, capture_output=True,
                                     text=True).stdout
            check(streams.strip(), "the intro plays no stream through the server")
            died = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
            server.send_signal(signal.SIGKILL)
            server.wait()
            time.sleep(SILENT_SECONDS)
            check(program.process.poll() is None, "the intro ended when the server died")
            # Held down, as a finger holds it: the Escape watch looks at timer ticks.
            session.key(window, "keydown", "Escape")
            code = program.wait(PATIENCE)
            session.key(window, "keyup", "Escape")
        finally:
            program.kill()
            if server.poll() is None:
                server.kill()
                server.wait()
        lines = program.all_lines()
        check(code == 0, f"exit code {code}; lines {lines}")
        check(any(line.startswith("*THANKS!") for line in lines), f"no farewell; lines {lines}")

        with open(log) as answers_file:
            answers = [tuple(int(v) for v in line.split()) for line in answers_file]
        before = [a for a in answers if a[0] < died]
        check(before and before[-1][2] > RATE, "the song was not heard before the server died")
        last = answers[-1]
        check(last[0] - died > (SILENT_SECONDS - 1) * 1e9, "no answers long after the server died")
        # From the last answer before the death to the last of all, the song moved on
        # as the clock did: not held where the server left it, not jumping ahead.
        song = (last[2] - before[-1][2]) / RATE
        wall = (last[1] - before[-1][1]) / 1e9
        check(abs(song - wall) < 0.5, f"the song moved {song:.2f} s in {wall:.2f} s after the server died")
        rows = {(a[3], a[4]) for a in answers if a[0] > died}
        check(len(rows) > 10, f"the song went through only {len(rows)} rows in silence")
    print(f"the song moved {song:.2f} s in {wall:.2f} s after the server died, through {len(rows)} rows")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(*sys.argv[1:3]))
    except TestFailure as failure:
        print("FAILED:", failure)
        sys.exit(1)
