"""The intro as a job of an interactive shell on a pseudo-terminal, started through
`sh -c` so that it is not the shell's direct child, under a virtual X server.

One run is stopped in the dialog by Ctrl+Z and by an outside SIGSTOP of its job, and
ten times in the graphics by Ctrl+Z, each time continued by `fg`: it must run on,
answer the next question with one key and no Enter, and end by Ctrl+C with the
terminal in the shell's own mode. A second run has a command typed on the terminal
during the graphics and ends by Escape: the command must not reach the shell."""

import os
import pty
import signal
import sys
import tempfile
import termios
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from xvfb_session import TestFailure, XvfbSession, wait_until  # noqa: E402

TITLE = "Emberfog"
# Only a guard against hanging on a loaded machine: every wait ends as soon as its
# condition holds.
PATIENCE = 60.0
GRAPHICS_STOPS = 10


def check(condition, message):
    if not condition:
        raise TestFailure(message)


class Shell:
    """bash, interactive with job control and without line editing, on a fresh
    pseudo-terminal; what the terminal shows is collected as it comes."""

    def __init__(self, env, folder):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "--noediting", "-i"], env)
        self.screen = b""
        self._lock = threading.Lock()
        threading.Thread(target=self._collect, daemon=True).start()
        self.expect("$ ")

    def _collect(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            with self._lock:
                self.screen += chunk

    def mark(self):
        with self._lock:
            return len(self.screen)

    def expect(self, text, since=0):
        """Waits until the terminal shows `text` after position `since`; returns the
        position just after it."""
        wanted = text.encode()

        def shown():
            with self._lock:
                at = self.screen.find(wanted, since)
            return at + len(wanted) if at >= 0 else None
        try:
            return wait_until(shown, f"{text!r} on the terminal", PATIENCE)
        except TestFailure:
            raise TestFailure(f"no {text!r} on the terminal; it shows {self.screen[since:]!r}")

    def type(self, keys):
        os.write(self.master, keys.encode())

    def one_key_mode(self):
        mode = termios.tcgetattr(self.master)  # the master sees the slave's mode
        return mode[3] & (termios.ICANON | termios.ECHO) == 0

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.master)


def children(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == pid:
                found.append(int(entry))
    return found


def state(pid):
    """The process's state letter ("T" when stopped), or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def start_job(shell, binary):
    """Starts the intro through `sh -c`; returns (the sh process, the intro process)."""
    shell.type(f"sh -c '\"$0\"; echo \"ended $?\"' {binary}\r")
    sh = wait_until(lambda: (children(shell.pid) or [None])[0], "the job's sh")
    intro = wait_until(lambda: (children(sh) or [None])[0], "the intro under sh")
    return sh, intro


def stop_and_continue(shell, intro, stop):
    """Stops the job with `stop()`, checks the shell took it back and the terminal is the
    shell's again, then continues it with fg and checks it runs on in one-key mode."""
    since = shell.mark()
    stop()
    after = shell.expect("Stopped", since)
    shell.expect("$ ", after)
    # The shell reports the stop once sh has stopped; the intro stops itself a moment
    # later, once its handler has given the terminal back.
    wait_until(lambda: state(intro) == "T", "the intro to stop", 5.0)
    check(not shell.one_key_mode(), "the stopped intro left the terminal in one-key mode")
    shell.type("fg\r")
    # Running again, and still so a little later: not stopped again after the continue.
    wait_until(lambda: state(intro) not in ("T", None), "the intro to run on after fg")
    wait_until(shell.one_key_mode, "one-key mode after fg")
    time.sleep(0.3)
    check(state(intro) not in ("T", None), "the intro stopped again after fg")
    check(shell.one_key_mode(), "one-key mode was lost after fg")


def stopped_and_continued_then_interrupted(session, binary, folder):
    shell = Shell(session.env, folder)
    try:
        sh, intro = start_job(shell, binary)
        shell.expect("Option: ")
        wait_until(shell.one_key_mode, "one-key mode at the first question")

        stop_and_continue(shell, intro, lambda: shell.type("\x1a"))
        at = shell.mark()
        shell.type("2")  # one key, no Enter: the next question comes
        at = shell.expect("Choose: ", at)

        stop_and_continue(shell, intro, lambda: os.killpg(os.getpgid(sh), signal.SIGSTOP))
        shell.type("5")
        at = shell.expect("(y/N)? ", at)
        shell.type("n")
        at = shell.expect("(y/N)? ", at)
        shell.type("n")
        at = shell.expect("(y/N)? ", at)
        shell.type("y")
        shell.expect("Testing free memory...OK", at)
        session.find_window(TITLE, PATIENCE)

        for _ in range(GRAPHICS_STOPS):
            stop_and_continue(shell, intro, lambda: shell.type("\x1a"))

        since = shell.mark()
        shell.type("\x03")
        shell.expect("$ ", since)
        wait_until(lambda: state(intro) is None, "the intro to end by Ctrl+C", PATIENCE)
        mode = termios.tcgetattr(shell.master)
        check(mode[3] & termios.ICANON and mode[3] & termios.ECHO,
              "the terminal is not back in line mode with echo after Ctrl+C")
    finally:
        shell.close()


def typed_ahead_then_escape(session, binary, folder):
    shell = Shell(session.env, folder)
    try:
        start_job(shell, binary)
        at = shell.expect("Option: ")
        wait_until(shell.one_key_mode, "one-key mode at the first question")
        shell.type("5")
        shell.expect("Testing free memory...OK", at)
        window = session.find_window(TITLE, PATIENCE)
        # A line feed ends the line whatever the terminal's mode was when it was typed.
        shell.type("touch typed-ahead\n")
        at = shell.mark()
        session.key(window, "keydown", "Escape")
        try:
            at = shell.expect("ended 0", at)
        finally:
            session.run("xdotool", "keyup", "Escape")
        shell.expect("$ ", at)
        at = shell.mark()
        # The shell's answer, not the terminal's echo of the question, says it has read
        # everything before it.
        shell.type("echo checked-$((40+2))\r")
        shell.expect("checked-42", at)
        check(not os.listdir(folder),
              f"keys typed during the graphics ran as a command after the intro: {os.listdir(folder)}")
    finally:
        shell.close()


def main(binary):
    with XvfbSession(1280, 1024) as session, tempfile.TemporaryDirectory() as folder:
        session.env.update(SDL_AUDIODRIVER="dummy", PS1="$ ", TERM="dumb", HISTFILE="/dev/null")
        session.env.pop("ULTRASND", None)
        stopped_and_continued_then_interrupted(session, binary, folder)
        print(f"stopped twice in the dialog and {GRAPHICS_STOPS} times in the graphics: "
              "ran on each time; Ctrl+C ended it")
        typed_ahead_then_escape(session, binary, folder)
        print("a command typed during the graphics did not reach the shell")


if __name__ == "__main__":
    try:
        main(os.path.abspath(sys.argv[1]))
    except TestFailure as failure:
        print("FAILED:", failure)
        sys.exit(1)
    print("passed")
