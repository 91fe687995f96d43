#!/usr/bin/env python3
"""emberfog.exe under Wine in a terminal (tmux): the dialog reads one key per answer
with no Enter, and Ctrl+C ends the run with the terminal's own mode back (line input
and echo) and STATUS_CONTROL_C_EXIT, as a signal does on Linux. A console that no
other program shares (Wine's terminal is one, as Explorer's window is) keeps the last
lines for a key: the intro's error line, and the capture tool's usage when it is
started with no output named. A folder's name in another script shows as it is named.

usage: console_under_wine.py WINE EMBERFOG_EXE CAPTURE_EXE RUN_DIR
"""

import re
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


def start_in_terminal(command, width=100):
    """`command` in a new tmux session without a display, kept open once it has ended."""
    subprocess.run(["tmux", "kill-session", "-t", SESSION], capture_output=True)
    subprocess.run(["tmux", "new-session", "-d", "-s", SESSION, "-x", str(width), "-y", "50",
                    "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "bash", "--norc", "-c",
                    command + "; sleep 600"], check=True)


def kept_for_a_key(wine, program, run_dir, answers, last_line, code):
    """Run in its own console, `program` ends with `last_line`, asks for a key, and ends
    with `code` only once one is pressed; None, or what went wrong."""
    command = f"cd {shlex.quote(run_dir)} && {wine} {shlex.quote(program)}; code=$?; echo; echo EXIT $code"
    start_in_terminal(command)
    try:
        for prompt, key in answers:
            wait_for(prompt)
            subprocess.run(["tmux", "send-keys", "-t", SESSION, key], check=True)
        screen = wait_for("Press any key to close.")
        time.sleep(1)
        if "EXIT" in pane():
            return f"ended without waiting for a key:\n{pane()}"
        lines = [line for line in screen.splitlines() if line.strip()]
        if len(lines) < 2 or not re.search(last_line, lines[-2]):
            return f"the last line before the question is not {last_line!r}:\n{screen}"
        subprocess.run(["tmux", "send-keys", "-t", SESSION, "x"], check=True)
        screen = wait_for("EXIT")
    finally:
        subprocess.run(["tmux", "kill-session", "-t", SESSION], capture_output=True)
    return None if f"EXIT {code}" in screen else f"not exit {code}:\n{screen}"


def name_shown_intact(wine, capture, run_dir):
    """A folder's name in another script, in a message written to the console (as
    UTF-16): shown as it is named; None, or what went wrong."""
    name = "Ünï 日本 ß"
    command = (f"cd {shlex.quote(run_dir)} && {wine} {shlex.quote(capture)} --quiet --wav "
               f"{shlex.quote(name + chr(92) + 'x.wav')}; echo EXIT $?")
    start_in_terminal(command, 150)
    try:
        screen = wait_for("EXIT")
    finally:
        subprocess.run(["tmux", "kill-session", "-t", SESSION], capture_output=True)
    return None if f"{name}\\x.wav: No such file or directory" in screen else f"shown as:\n{screen}"


def main(wine_command, emberfog, capture, run_dir):
    wine = " ".join(shlex.quote(part) for part in wine_command.split(";") if part)
    # case, program, (question, key) answering it, the last line before the question (a
    # pattern), exit code. Without a display the window fails to open, or, where an earlier
    # Wine program left its desktop on a display now gone, SDL finds no display at all.
    for case, program, answers, last_line, code in [
        ("the intro's error line", emberfog, [("Option:", "5")],
         r"^emberfog: (cannot open a window|no display: no desktop to open a window on)", 1),
        ("the capture tool started with no output", capture, [], "intro's own code when the intro failed", 2),
    ]:
        problem = kept_for_a_key(wine, program, run_dir, answers, last_line, code)
        if problem:
            print(f"{case}: {problem}")
            return 1
    problem = name_shown_intact(wine, capture, run_dir)
    if problem:
        print(f"a folder's name in a message on the console: {problem}")
        return 1
    # After the run: its exit code, and whether the terminal reads lines and echoes again.
    command = (f"cd {shlex.quote(run_dir)} && {wine} {shlex.quote(emberfog)}; "
               f"code=$?; echo; echo EXIT $code; stty -a | tr ' ' '\\n' | grep -x -- '-\\?icanon\\|-\\?echo' | tr '\\n' ' ' | sed 's/^/{MODE_LINE} /'")
    start_in_terminal(command)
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
