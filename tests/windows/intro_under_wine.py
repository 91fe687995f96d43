#!/usr/bin/env python3
"""emberfog.exe under Wine, on a virtual X server, playing through a PulseAudio server
of this test's own (Wine's WASAPI goes to it): the dialog answered through a pipe
(Sound Blaster, 44,100 Hz, 16-bit), the window at 4:3 showing the opening picture as
the capture tool draws frame 375, sound at the sink's monitor, F11 filling the screen
and Alt+Enter giving the window back, the heard clock running at the output's rate, and
Escape held giving the farewell and exit code 0.

Wine's OpenGL on Xvfb takes the X server down with it: the window draws on the CPU
(EMBERFOG_SCALE=cpu), as the intro does where no OpenGL is to be had.

usage: intro_under_wine.py WINE EMBERFOG_EXE CAPTURE_EXE RUN_DIR
"""

import os
import struct
import subprocess
import sys
import tempfile
import time

from PIL import Image

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "scripts", "lib"))
sys.path.insert(0, os.path.join(here, "..", "support"))
from pulse_server import start_server  # noqa: E402
from xvfb_session import TestFailure, XvfbSession, wait_until  # noqa: E402

RATE = 44100
WIDTH, HEIGHT = 320, 200
PATIENCE = 60.0
# The opening picture stands faded in from frame 375 to about 400: it is looked for
# this long after the window opened.
FADE_PATIENCE = 10.0
# The song begins as the opening picture goes: it is listened to this long after.
SONG_SECONDS = 5.0
FAREWELL = "*THANKS! Thank you for watching EMBERFOG intro by Corvexia"


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def captured_frame(wine, capture, run_dir, folder):
    png = os.path.join(folder, "frame-375.png")
    subprocess.run(wine + [capture, "--quiet", "--data", run_dir, "--frame", f"375={png}", "--stop-frame", "375"],
                   cwd=folder, check=True, capture_output=True, timeout=PATIENCE)
    return Image.open(png).convert("RGB")


def differing_pixels(shot, window, frame, step):
    """Pixels of every `step`-th row and column of the 320x200 image whose centre on the
    screen differs from the frame."""
    x0, y0, width, height = window
    differing = 0
    for y in range(0, HEIGHT, step):
        for x in range(0, WIDTH, step):
            shown = shot.rgb(x0 + (2 * x + 1) * width // (2 * WIDTH), y0 + (2 * y + 1) * height // (2 * HEIGHT))
            expected = frame.getpixel((x, y))
            if any(abs(a - b) > 2 for a, b in zip(shown, expected)):
                differing += 1
    return differing


def shown_until_frame(session, window, frame):
    """Looks at the window until it shows the frame, the fade's end, in a sample of its
    pixels; then compares every pixel. The pixels that differ at the last look."""
    deadline = time.monotonic() + FADE_PATIENCE
    while True:
        shot = session.screenshot()
        if differing_pixels(shot, window, frame, 8) == 0 or time.monotonic() > deadline:
            return differing_pixels(shot, window, frame, 1)


def peak_at_monitor(env):
    recorded = subprocess.run(["timeout", "1", "parec", "-d", "heard.monitor", "--format=s16le", "--raw"],
                              env=env, capture_output=True).stdout
    count = len(recorded) // 2
    return max((abs(v) for v in struct.unpack(f"<{count}h", recorded[:count * 2])), default=0)


def heard_rate(log):
    """Frames a second of the heard clock's answers while the song played: the slope of
    frame over time, least squares."""
    points = []
    for line in open(log):
        _asked, moment, frame = (int(v) for v in line.split()[:3])
        if frame > 0:
            points.append((moment / 1e9, frame))
    check(len(points) > 100, f"only {len(points)} answers of the heard clock")
    mean_t = sum(t for t, _ in points) / len(points)
    mean_f = sum(f for _, f in points) / len(points)
    return (sum((t - mean_t) * (f - mean_f) for t, f in points) /
            sum((t - mean_t) ** 2 for t, _ in points))


def forget_window_settings(wine, env):
    """F11 and Alt+Enter leave the window's settings in the Wine prefix, which later runs
    share: removed before the run and after it, so none starts in fullscreen. Run on the
    session's display, as the first Wine program starts the desktop that later windows
    are shown on."""
    subprocess.run(wine + ["cmd", "/c", r"del /q %APPDATA%\emberfog\settings"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=PATIENCE)


def end_wine_session(wine):
    """Ends the prefix's Wine programs, and waits for them: a desktop that an earlier test
    left without a display (the console test's) would take this test's window."""
    wineserver = wine[:-1] + [os.path.join(os.path.dirname(wine[-1]), "wineserver")]
    subprocess.run(wineserver + ["-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=PATIENCE)
    subprocess.run(wineserver + ["-w"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=PATIENCE)


def main(wine_command, emberfog, capture, run_dir):
    wine = [part for part in wine_command.split(";") if part]
    end_wine_session(wine)
    with tempfile.TemporaryDirectory(prefix="emberfog-wine-intro-") as folder, \
            XvfbSession(1280, 1024) as session:
        forget_window_settings(wine, session.env)
        frame = captured_frame(wine, capture, run_dir, folder)
        env = session.env
        server = start_server(folder, env)
        log = os.path.join(folder, "heard.log")
        env.update(EMBERFOG_SCALE="cpu", EMBERFOG_HEARD_LOG=log)
        program = session.start(wine[0], args=wine[1:] + [emberfog], cwd=run_dir, keys="45nyy")
        try:
            window = session.find_window("Emberfog", PATIENCE)
            x, y, width, height = session.geometry(window)
            check(width * 3 == height * 4, f"the window is {width}x{height}, not 4:3")
            differing = shown_until_frame(session, (x, y, width, height), frame)
            check(differing == 0, f"{differing} pixels differ from the capture's frame 375")
            time.sleep(SONG_SECONDS)
            peak = peak_at_monitor(env)
            check(peak > 1000, f"the sink's monitor hears a peak of {peak} only")
            screen = (0, 0, session.width, session.height)
            for key, expected in (("F11", screen), ("alt+Return", (x, y, width, height))):
                session.key(window, "key", key)
                wait_until(lambda: session.geometry(window) == expected,
                           f"the window at {expected} after {key}", PATIENCE)
            session.key(window, "keydown", "Escape")
            code = program.wait(PATIENCE)
            session.key(window, "keyup", "Escape")
            check(code == 0, f"exit code {code} after Escape")
            program.expect(FAREWELL, PATIENCE)
        finally:
            program.kill()
            server.kill()
            forget_window_settings(wine, env)
        rate = heard_rate(log)
        check(abs(rate - RATE) < RATE * 0.02, f"the heard clock runs at {rate:.0f} frames a second")
    print(f"window 4:3, frame 375 shown, sound peak {peak}, F11 and Alt+Enter, heard clock at {rate:.0f} Hz, "
          "farewell, exit 0")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(*sys.argv[1:]))
    except TestFailure as failure:
        print(failure)
        sys.exit(1)
