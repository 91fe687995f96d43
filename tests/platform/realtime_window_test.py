"""The real-time window under a virtual X server: it opens at 4:3 at its default size,
shows the probe's known image with its colours, goes fullscreen and back on F11 with
the image kept at 4:3, switches to the CRT look and back on F10 where there are rows
enough for it and remembers both in its settings file, delivers key presses and releases to the keyboard controller,
and an Escape press ends the program through text mode, closing the window. A program
that never waits for a retrace has its screen shown all the same; one that copies its
frame to the screen after each wait and then, having asked the music, draws on the
screen itself, has the copied frame shown.

The virtual X server has no GPU (its OpenGL is llvmpipe), so the window chooses to
scale on the CPU into its own pixels; the same checks run again with the renderer
forced (EMBERFOG_SCALE=gpu), the way a machine with a GPU draws."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from xvfb_session import TestFailure, XvfbSession, wait_until  # noqa: E402

TITLE = "Emberfog"


def expected_colour(index):
    """The probe's colour table entry, 6 bits a component shown as 8 (v<<2 | v>>4)."""
    six = (13 * index % 64, (29 * index + 7) % 64, (47 * index + 3) % 64)
    return tuple(v << 2 | v >> 4 for v in six)


def image_mismatches(shot, rect):
    """Compares the centre of each of the probe's 16 blocks inside the shown rectangle."""
    x0, y0, width, height = rect
    wrong = []
    for row in range(4):
        for column in range(4):
            x = x0 + (column * 80 + 40) * width // 320
            y = y0 + (row * 50 + 25) * height // 200
            want = expected_colour(1 + row * 4 + column)
            got = shot.rgb(x, y)
            if got != want:
                wrong.append(f"block ({column},{row}) at {x},{y}: {got} instead of {want}")
    return wrong


def check(condition, message):
    if not condition:
        raise TestFailure(message)


# How the window draws, by EMBERFOG_SCALE: the probe's "drawing" line.
WAYS = [(None, "drawing cpu into the window"), ("gpu", "drawing renderer *")]


def main(probe):
    with XvfbSession(1280, 1024) as session:
        for scale, way in WAYS:
            if scale is None:
                session.env.pop("EMBERFOG_SCALE", None)
            else:
                session.env["EMBERFOG_SCALE"] = scale
            print(program_in_window(session, probe, way))
        session.env.pop("EMBERFOG_SCALE", None)

        for args, what in ((["--no-wait"], "without retrace waits"), (["--scene"], "as a scene")):
            program = session.start(probe, args=args)
            try:
                program.expect("shown")
                window = session.find_window(TITLE)
                rect = session.geometry(window)
                wrong = image_mismatches(session.screenshot(), rect)
                check(not wrong, f"image {what}: " + "; ".join(wrong))
                session.key(window, "keydown", "Escape")
                print(f"measured {what}:", program.expect("retraces *"))
                code = program.wait()
                check(code == 0, f"exit code {what} {code}")
            finally:
                program.kill()
                session.run("xdotool", "keyup", "Escape")


def remembered(session):
    """The window's settings file, as name: value."""
    path = os.path.join(session.config_home, "emberfog", "settings")
    with open(path) as settings:
        return dict(line.split() for line in settings if line.strip() and not line.startswith("#"))


def scanline_rows(shot, rect):
    """How many of the rows across the middle of block (1,1) differ from the row above:
    none in the sharp look, most in the CRT look's scanlines."""
    x0, y0, width, height = rect
    x = x0 + 120 * width // 320
    top, bottom = y0 + 55 * height // 200, y0 + 95 * height // 200
    return sum(shot.rgb(x, y) != shot.rgb(x, y - 1) for y in range(top + 1, bottom))


def check_crt_look(session, window, shown):
    """F10 in fullscreen (960 rows, enough for scanlines): the CRT look, darker between
    the lines, remembered; F10 again: the sharp image back."""
    session.key(window, "key", "F10")
    wait_until(lambda: scanline_rows(session.screenshot(), shown) > 20, "scanlines after F10")
    check(remembered(session) == {"look": "crt", "fullscreen": "yes"},
          f"remembered after F10: {remembered(session)}")
    # Below 960 rows the CRT look falls back to sharp pixels: the window at 1024x768.
    session.key(window, "key", "F11")
    wait_until(lambda: session.geometry(window)[2:] == (1024, 768), "windowed in the CRT look")
    wait_until(lambda: not image_mismatches(session.screenshot(), session.geometry(window)),
               "the sharp image in a window too small for scanlines")
    session.key(window, "key", "F11")
    wait_until(lambda: session.geometry(window)[2:] == (1280, 1024), "fullscreen again")
    session.key(window, "key", "F10")
    wait_until(lambda: not image_mismatches(session.screenshot(), shown), "the sharp image after F10 again")
    check(scanline_rows(session.screenshot(), shown) == 0, "scanlines left in the sharp look")


def program_in_window(session, probe, way):
    """The probe in the window drawn one way: image, fullscreen, keys, Escape."""
    program = session.start(probe)
    try:
        program.expect(way)
        program.expect("shown")
        window = session.find_window(TITLE)

        # Windowed: the largest 4:3 size within 80% of a 1280x1024 desktop.
        x, y, width, height = session.geometry(window)
        check((width, height) == (1024, 768), f"window {width}x{height}, not 1024x768")
        shot = session.screenshot()
        wrong = image_mismatches(shot, (x, y, width, height))
        check(not wrong, "windowed image: " + "; ".join(wrong))

        # Fullscreen: the whole screen, the image at 4:3 between black bars.
        session.key(window, "key", "F11")
        wait_until(lambda: session.geometry(window)[2:] == (1280, 1024), "fullscreen")
        shown = (0, 32, 1280, 960)
        wait_until(lambda: not image_mismatches(session.screenshot(), shown),
                   "the image in fullscreen")
        shot = session.screenshot()
        for bar_y in (0, 31, 992, 1023):
            check(shot.rgb(640, bar_y) == (0, 0, 0), f"bar at y={bar_y}: {shot.rgb(640, bar_y)}")
        check_crt_look(session, window, shown)
        session.key(window, "key", "F11")
        wait_until(lambda: session.geometry(window)[2:] == (1024, 768), "windowed again")
        # The window may be back before the program has written down that it is.
        wait_until(lambda: remembered(session) == {"look": "sharp", "fullscreen": "no"},
                   "windowed remembered")

        # Keys reach the keyboard controller as set-1 make and break codes.
        session.key(window, "keydown", "a")
        program.expect("scan 1E")
        session.key(window, "keyup", "a")
        program.expect("scan 9E")
        session.key(window, "keydown", "Up")
        program.expect("scan 48")
        session.key(window, "keyup", "Up")
        program.expect("scan C8")

        # Escape, seen by the tick handler, ends the program and closes the window.
        session.key(window, "keydown", "Escape")
        measured = program.expect("retraces *")
        program.expect("escape")
        code = program.wait()
        check(code == 0, f"exit code {code}")
        check(not session.windows(TITLE), "the window is still open")
        return f"{program.expect(way)}; measured: {measured}"
    finally:
        program.kill()
        # Let go of Escape: a key still held counts as pressed in the next window.
        session.run("xdotool", "keyup", "Escape")


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except TestFailure as failure:
        print("FAILED:", failure)
        sys.exit(1)
    print("passed")
