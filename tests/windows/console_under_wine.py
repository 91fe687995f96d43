#!/usr/bin/env python3
"""emberfog.exe under Wine in a terminal (tmux): the dialog reads one key per answer
with no Enter, and Ctrl+C ends the run with the terminal's own mode back (line input
and echo) and STATUS_CONTROL_C_EXIT, as a signal does on Linux.

usage: console_under_wine.py WINE EMBERFOG_EXE RUN_DIR
"""

import shlex
import subprocess
import sys
import time

SESSION = "emberfog-wine-console"
PATIENCE = 60.0
MODE_LINE = "MODE"


def pane():
    return subprocess.run(["tmux", "capture-pane", "-t", SESSION, "-p"], capture_output=True, text=True).stdout


def wait_for(text, since=""):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        screen = pane()
        if text in (screen.split(since, 1)[-1] if since else screen):
            return screen
        time.sleep(0.2)
    raise SystemExit(f"no {text!r} in the terminal:\n{pane()}")


def main(wine_command, emberfog, run_dir):
    wine = " ".join(shlex.quote(part) for part in wine_command.split(";") if part)
    # After the run: its exit code, and whether the terminal reads lines and echoes again.
    command = (f"cd {shlex.quote(run_dir)} && {wine} {shlex.quote(emberfog)}; "
               f"code=$?; echo; echo EXIT $code; stty -a | tr ' ' '\\n' | grep -x -- '-\\?icanon\\|-\\?echo' | tr '\\n' ' ' | sed 's/^/{MODE_LINE} /'")
    subprocess.run(["tmux", "kill-session", "-t", SESSION], capture_output=True)
    subprocess.run(["tmux", "new-session", "-d", "-s", SESSION, "-x", "100", "-y", "50",
                    "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "bash", "--norc", "-c",
                    command + "; sleep 600"], check=True)
    try:
        wait_for("Option:")
        subprocess.run(["tmux", "send-keys", "-t", SESSION, "4"], check=True)  # no Enter
        wait_for("Choose:", since="Option: 4")
        subprocess.run(["tmux", "send-keys", "-t", SESSION, "C-c"], check=True)
        screen = wait_for(MODE_LINE + " ")
    finally:
        subprocess.run(["tmux", "kill-session", "-t", SESSION], capture_output=True)
    mode = screen.split(MODE_LINE + " ", 1)[1].split()
    if mode[:2] != ["icanon", "echo"]:
        print(f"after Ctrl+C the terminal is left {mode}")
        return 1
    # STATUS_CONTROL_C_EXIT, as Windows' own handler ends a process; Wine passes on its
    # low byte.
    if "EXIT 58" not in screen:
        print(f"Ctrl+C did not end the run with STATUS_CONTROL_C_EXIT:\n{screen}")
        return 1
    print("one key answered the question; Ctrl+C ended the run with the terminal's mode back "
          "and STATUS_CONTROL_C_EXIT")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
