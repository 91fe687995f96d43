"""A sound server that takes the connection and never answers: start-up gives up on it
within a few seconds, with one line that names it, and then ends as documented. A card
chosen by hand ends with its MIDAS error and exit code 1; autodetect goes on with No
Sound, and nothing knocks at the server again while the intro runs.

The server is a Unix socket of the test's own, named by PULSE_SERVER and also lying
where libpulse looks by default ($XDG_RUNTIME_DIR/pulse/native): it accepts every
connection, counts it, and never says a word.

usage: sound_server_hung_test.py EMBERFOG RUN_DIR
"""

import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from xvfb_session import Program, TestFailure, XvfbSession  # noqa: E402

START_UP_BOUND = 5.0  # seconds, generous; the goal of about 2 s is measured, not tested
GUARD = 30.0  # a guard against a hang only
WATCHED_SECONDS = 6.0  # in the graphics, longer than any reconnect period


def check(condition, message):
    if not condition:
        raise TestFailure(message)


class SilentServer:
    """Accepts connections on a Unix socket, keeps them open and never answers."""

    def __init__(self, path):
        self.path = path
        self.accepted = []
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(path)
        self._listener.listen(16)
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            self.accepted.append(connection)


def environment(folder, server, base):
    env = dict(base, HOME=folder, XDG_RUNTIME_DIR=folder, PULSE_SERVER=f"unix:{server.path}")
    for name in ("DBUS_SESSION_BUS_ADDRESS", "SDL_AUDIODRIVER", "PULSE_RUNTIME_PATH"):
        env.pop(name, None)
    return env


def naming_lines(lines, server):
    return [line for line in lines if server.path in line]


def card_chosen_by_hand(binary, run_dir, folder, server):
    env = environment(folder, server, os.environ)
    env.pop("DISPLAY", None)  # the run ends before the graphics
    began = time.monotonic()
    # Sound Blaster, 44,100 Hz, no surround, 16-bit, default port.
    result = subprocess.run([binary], cwd=run_dir, env=env, input="45nyy", capture_output=True, text=True,
                            timeout=GUARD)
    took = time.monotonic() - began
    lines = result.stdout.splitlines()
    check(took < START_UP_BOUND, f"a card chosen by hand took {took:.1f} s to give up")
    check(result.returncode == 1, f"exit code {result.returncode}; lines {lines}")
    check("MIDAS Error: Sound Device hardware failure" in lines, f"no MIDAS error; lines {lines}")
    check(len(naming_lines(lines, server)) == 1, f"not one line naming the server; lines {lines}")
    return took


def autodetect(binary, run_dir, folder, server):
    with XvfbSession(1280, 1024) as session:
        began = time.monotonic()
        # Any key other than 1 to 5 at the card question: detection.
        program = Program(binary, environment(folder, server, session.env), cwd=run_dir, keys="a")
        try:
            window = session.find_window("Emberfog", GUARD)
            took = time.monotonic() - began
            knocks = len(server.accepted)
            time.sleep(WATCHED_SECONDS)
            check(len(server.accepted) == knocks,
                  f"{len(server.accepted) - knocks} connections to the server during the graphics")
            session.key(window, "keydown", "Escape")
            code = program.wait(GUARD)
            session.key(window, "keyup", "Escape")
        finally:
            program.kill()
        lines = program.all_lines()
    check(took < START_UP_BOUND, f"autodetect took {took:.1f} s to the window")
    check(code == 0, f"exit code {code}; lines {lines}")
    check(any(line.startswith("*THANKS!") for line in lines), f"no farewell; lines {lines}")
    check(len(naming_lines(lines, server)) == 1, f"not one line naming the server; lines {lines}")
    return took


def main(binary, run_dir):
    with tempfile.TemporaryDirectory(prefix="emberfog-server-hung-") as folder:
        os.mkdir(os.path.join(folder, "pulse"))
        server = SilentServer(os.path.join(folder, "pulse", "native"))
        by_hand = card_chosen_by_hand(binary, run_dir, folder, server)
        detected = autodetect(binary, run_dir, folder, server)
    print(f"gave up on the silent server after {by_hand:.1f} s (card by hand) and reached the window "
          f"after {detected:.1f} s (autodetect)")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(*sys.argv[1:3]))
    except (TestFailure, subprocess.TimeoutExpired) as failure:
        print("FAILED:", failure)
        sys.exit(1)
