"""A PulseAudio server of a test's own: a null sink, no system daemon, no D-Bus; the
intro's sound under Linux and Wine's under Windows go to it."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from xvfb_session import wait_until  # noqa: E402

PATIENCE = 60.0  # a guard against a hang only


def start_server(folder, env):
    """A server with a null sink at 44,100 Hz, its files in `folder`; `env` is set to
    reach it."""
    env.update(HOME=folder, XDG_RUNTIME_DIR=folder, PULSE_RUNTIME_PATH=os.path.join(folder, "run"),
               PULSE_STATE_PATH=os.path.join(folder, "state"), PULSE_SERVER=f"unix:{folder}/native")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("SDL_AUDIODRIVER", None)
    script = os.path.join(folder, "server.pa")
    with open(script, "w") as lines:
        lines.write("load-module module-null-sink sink_name=heard rate=44100 format=s16le channels=2\n"
                    "set-default-sink heard\n"
                    f"load-module module-native-protocol-unix auth-anonymous=1 socket={folder}/native\n")
    server = subprocess.Popen(["pulseaudio", "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1",
                               "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr"],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until(lambda: subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode == 0,
               "the sound server", PATIENCE)
    return server
