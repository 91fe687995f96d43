"""A virtual X server for window tests and measurements: start a program on it, find its
window, take screenshots of the whole screen, send keys as a person would.

Uses Xvfb, a small window manager (jwm: fullscreen is a request to the window manager),
xdotool, xprop and xwd; screenshots are parsed here, with no imaging library. Every wait ends as soon as its condition holds; the time limits only keep a
broken run from hanging.
"""

import os
import queue
import shutil
import struct
import subprocess
import tempfile
import threading
import time


class TestFailure(Exception):
    pass


def wait_until(condition, what, limit=20.0, step=0.05):
    """Returns the condition's first true value; fails after `limit` seconds."""
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure(f"gave up waiting for {what}")
        time.sleep(step)


class Screenshot:
    """The root window's pixels (24 or 32 bits each), read from xwd's output."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, _version, _format, _depth, width, height = fields[:6]
        byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
        masks = fields[14:17]
        colours = fields[19]
        if bits_per_pixel not in (24, 32):
            raise TestFailure(f"screenshot with {bits_per_pixel} bits a pixel")
        self.width, self.height = width, height
        self._line = bytes_per_line
        self._bytes = bits_per_pixel // 8
        self._order = "little" if byte_order == 0 else "big"
        self._masks = masks
        self._pixels = data[header_size + colours * 12:]

    def rgb(self, x, y):
        at = y * self._line + x * self._bytes
        value = int.from_bytes(self._pixels[at:at + self._bytes], self._order)
        result = []
        for mask in self._masks:
            shift = (mask & -mask).bit_length() - 1
            result.append((value & mask) >> shift)
        return tuple(result)


class XvfbSession:
    def __init__(self, width=1280, height=1024):
        self.width, self.height = width, height
        self._window_manager = None
        read_end, write_end = os.pipe()
        self._server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-br"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display_number:
            number = display_number.readline().strip()
        if not number:
            raise TestFailure("Xvfb did not start")
        # A settings folder of its own: what the window remembers stays in the session.
        self.config_home = tempfile.mkdtemp(prefix="emberfog-config-")
        self.env = dict(os.environ, DISPLAY=f":{number}", XDG_CONFIG_HOME=self.config_home)
        self.env.pop("WAYLAND_DISPLAY", None)
        try:
            self._start_window_manager()
        except BaseException:
            self.close()
            raise

    def _start_window_manager(self, attempts=3):
        """jwm, ready when it has named itself on the root window. One that ends before
        that is started again, and its last words are kept for the failure."""
        for _ in range(attempts):
            with tempfile.TemporaryFile("w+") as words:
                self._window_manager = subprocess.Popen(
                    ["jwm"], env=self.env, stdout=subprocess.DEVNULL, stderr=words)

                def ready_or_ended():
                    if self._window_manager.poll() is not None:
                        return "ended"
                    reply = self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout
                    return "ready" if "window id" in reply else None
                if wait_until(ready_or_ended, "the window manager") == "ready":
                    return
                words.seek(0)
                last_words = words.read().strip()
        raise TestFailure(f"the window manager ended {attempts} times before it was ready "
                          f"(exit code {self._window_manager.returncode}: {last_words or 'no words'})")

    def close(self):
        for process in (self._window_manager, self._server):
            if process is not None and process.poll() is None:
                process.terminate()
                process.wait()
        if getattr(self, "config_home", None):
            shutil.rmtree(self.config_home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def run(self, *args, **kwargs):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True, **kwargs)

    def start(self, program, **kwargs):
        """Starts a program on the display; its standard output is read line by line,
        its standard input is `keys` through a pipe (nothing when None)."""
        return Program(program, self.env, **kwargs)

    def windows(self, name):
        result = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{name}$")
        return [int(w) for w in result.stdout.split()]

    def find_window(self, name, limit=20.0):
        return wait_until(lambda: (self.windows(name) or [None])[0], f"window {name!r}", limit)

    def geometry(self, window):
        """(x, y, width, height) of a window's inside on the screen. xwininfo, not
        xdotool: under a window manager's frame xdotool counts the frame's offset twice."""
        result = self.run("xwininfo", "-id", str(window))
        values = dict(line.strip().split(": ", 1) for line in result.stdout.splitlines()
                      if ": " in line)
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                              "Width", "Height"))

    def screenshot(self):
        result = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True,
                                check=True)
        return Screenshot(result.stdout)

    def key(self, window, action, key):
        """action: "key", "keydown" or "keyup"; key as xdotool names it ("a", "Escape", "F11")."""
        self.run("xdotool", "windowfocus", "--sync", str(window))
        self.run("xdotool", action, key)


class Program:
    def __init__(self, program, env, args=(), cwd=None, keys=None):
        self.process = subprocess.Popen([program, *args], env=env, cwd=cwd, text=True,
                                        stdin=subprocess.DEVNULL if keys is None else subprocess.PIPE,
                                        stdout=subprocess.PIPE)
        if keys is not None:
            self.process.stdin.write(keys)
            self.process.stdin.close()
        self.lines = []
        self._new = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self._new.put(line.rstrip("\n"))
        self._new.put(None)

    def expect(self, text, limit=20.0):
        """Waits for a line equal to `text` (or starting with it, if it ends in '*')."""
        def matches(line):
            return line.startswith(text[:-1]) if text.endswith("*") else line == text
        deadline = time.monotonic() + limit
        while True:
            for line in self.lines:
                if matches(line):
                    return line
            try:
                line = self._new.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                line = None
            if line is None:
                raise TestFailure(f"no line {text!r}; lines were {self.lines}")
            self.lines.append(line)

    def all_lines(self, limit=20.0):
        """Every line of standard output, once the program has closed it."""
        deadline = time.monotonic() + limit
        while True:
            try:
                line = self._new.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise TestFailure(f"standard output still open; lines so far {self.lines}")
            if line is None:
                self._new.put(None)  # the end stays the end for the next call
                return self.lines
            self.lines.append(line)

    def wait(self, limit=20.0):
        return self.process.wait(timeout=limit)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
