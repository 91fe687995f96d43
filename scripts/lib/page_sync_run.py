#!/usr/bin/python3
"""Plays the web page for scripts/measure-sync --browser: Chromium (driven over the
DevTools protocol) or Firefox ESR (over WebDriver BiDi), full screen on the X display
the script set up (DISPLAY), its sound through the script's sound server
(PULSE_SERVER), the page on the wall clock with ?keys=45nyy&record. While it plays, sync-screen takes the
picture off Xvfb's framebuffer. At the end it writes, on the steady clock
(CLOCK_MONOTONIC, which Chromium's performance.now() also counts, from another start
found here by round trips; Firefox counts on the same clock):

  heard.log    the kit's answers: "<asked ns> <for ns> <module frame> <position> <row>",
               as the window's EMBERFOG_HEARD_LOG
  present.log  each image that reached the screen: "<seen ns> <retrace> <retrace began
               ns> <1 if taken as a retrace wait began, else 0>", seen when sync-screen
               first saw it
  drawn.txt    each image the page drew: "<ns> <retrace> <picture hash>"; screen.txt
               holds sync-screen's "<ns> <picture hash>" of each change on the screen

It prints the moment Escape was pressed (or "-") as its last line.

usage: page_sync_run.py chromium|firefox SITE_DIR SYNC_SCREEN FRAMEBUFFER OUT_DIR [--seconds N]"""
import argparse
import bisect
import os
import signal
import subprocess
import sys
import time

from chromium import Browser, Site
from firefox import Firefox

GRAPHICS_MODE = 0x13
RETRACE_NS = 1e9 / 70
# An image cannot be on the screen before the page drew it; the clocks' offset is known
# to a fraction of this.
EARLIEST_SEEN_NS = -1e6
# An image not seen within this long after it was drawn never reached the screen: a
# later one took its place first.
LATEST_SEEN_NS = 1e9
END_OF_RUN_SECONDS = 6184 / 70 + 30


def monotonic_ns():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC)


def clock_offset(browser, rounds=40):
    """Steady ns less performance.now() in ns, from the round trip that took least;
    returns it and that round trip's length."""
    best = None
    for _ in range(rounds):
        before = monotonic_ns()
        page_ms = browser.evaluate("performance.now()")
        after = monotonic_ns()
        trip = after - before
        if best is None or trip < best[1]:
            best = ((before + after) / 2 - page_ms * 1e6, trip)
    return best


def picture_on_screen(browser):
    """The picture's place on the screen, in screen pixels: x, y, width, height."""
    return browser.evaluate("""(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        const x = window.screenX + (window.outerWidth - window.innerWidth) / 2;
        const y = window.screenY + window.outerHeight - window.innerHeight;
        return [x + r.left, y + r.top, r.width, r.height]; })()""")


def seen_images(frames, polls, offset):
    """Each image drawn that reached the screen: (seen ns, retrace, taken as a wait began)."""
    by_hash = {}
    for ns, picture in polls:
        by_hash.setdefault(picture, []).append(ns)
    seen = []
    previous = None
    for retrace, _screen, _dac, page_ms, as_wait_began, picture in frames:
        if picture == previous:
            continue  # the same image again: nothing new to see
        previous = picture
        drawn = page_ms * 1e6 + offset
        times = by_hash.get(picture, [])
        at = bisect.bisect_left(times, drawn + EARLIEST_SEEN_NS)
        if at < len(times) and times[at] < drawn + LATEST_SEEN_NS:
            seen.append((times[at], retrace, as_wait_began))
    return seen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("browser", choices=("chromium", "firefox"))
    parser.add_argument("site")
    parser.add_argument("sync_screen")
    parser.add_argument("framebuffer")
    parser.add_argument("out")
    parser.add_argument("--seconds", type=float)
    args = parser.parse_args()
    site = Site(args.site)
    browser = Browser(on_display=True) if args.browser == "chromium" else Firefox()
    screen = None
    polls_path = os.path.join(args.out, "screen.txt")
    escape_ns = "-"
    try:
        version = browser.version()
        browser.open(site.url + "?keys=45nyy&record")
        browser.wait_for(f"emberfog.videoMode() === {GRAPHICS_MODE}", 60, "the graphics")
        place = picture_on_screen(browser)
        # Ahead of everything else where allowed (as root), as the recorder runs: a busy
        # machine then stalls the page rather than the measurement.
        urgent = ["chrt", "-f", "10"] if subprocess.run(["chrt", "-f", "10", "true"],
                                                         capture_output=True).returncode == 0 else []
        screen = subprocess.Popen([*urgent, args.sync_screen, args.framebuffer, *map(str, place), polls_path])
        offset, trip = clock_offset(browser)
        opened = time.monotonic()
        if args.seconds:
            time.sleep(max(0.0, opened + args.seconds - time.monotonic()))
            escape_ns = monotonic_ns()
            browser.press_escape()
        browser.wait_for("emberfog.ended", END_OF_RUN_SECONDS, "the end of the intro")
        time.sleep(0.2)
        offset_after, trip_after = clock_offset(browser)
        record = browser.evaluate("({frames: emberfog.frames, heard: emberfog.heard, graphicsAt: emberfog.graphicsAt,"
                                  " audio: emberfog.audio})")
    finally:
        if screen is not None:
            screen.send_signal(signal.SIGTERM)
            screen.wait()
        browser.close()
        site.close()

    with open(os.path.join(args.out, "heard.log"), "w") as log:
        for page_ms, frame, position, row, for_ms in record["heard"]:
            log.write(f"{round(page_ms * 1e6 + offset)} {round(for_ms * 1e6 + offset)} {round(frame)} {position} {row}\n")
    polls = []
    with open(polls_path) as lines:
        for line in lines:
            ns, picture = line.split()
            polls.append((int(ns), picture))
    with open(os.path.join(args.out, "drawn.txt"), "w") as log:
        for retrace, _screen, _dac, page_ms, _as_wait_began, picture in record["frames"]:
            log.write(f"{round(page_ms * 1e6 + offset)} {retrace} {picture}\n")
    seen = seen_images(record["frames"], polls, offset)
    clock_start = record["graphicsAt"] * 1e6 + offset
    with open(os.path.join(args.out, "present.log"), "w") as log:
        for seen_ns, retrace, as_wait_began in seen:
            log.write(f"{seen_ns} {retrace} {round(clock_start + retrace * RETRACE_NS)} {int(as_wait_began)}\n")
    audio = record["audio"]
    print(f"{version}: {audio['path']}, heard clock by {audio['clock']}, "
          f"{audio.get('latencyMs')} ms between the sound rendered and heard at the end")
    print(f"performance.now() against the steady clock: found to {trip / 1e6:.2f} ms, "
          f"moved {(offset_after - offset) / 1e6:+.2f} ms over the run (found to {trip_after / 1e6:.2f} ms)")
    distinct = sum(1 for i, f in enumerate(record["frames"]) if i == 0 or f[5] != record["frames"][i - 1][5])
    print(f"images drawn: {len(record['frames'])} ({distinct} new), seen on the screen: {len(seen)}; "
          f"screen changes seen: {len(polls)}")
    print(escape_ns)
    return 0


if __name__ == "__main__":
    sys.exit(main())
