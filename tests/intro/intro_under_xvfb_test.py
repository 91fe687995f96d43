"""The real intro binary under a virtual X server, with the sound dialog answered through
a pipe ("5", No Sound): the window opens at 4:3, the fade ends on the opening picture in
its own colours, and Escape ends the run with the farewell lines, exit code 0 and the
window gone. A close request from the window manager ends it the same way, and so do
Alt+F4 with Alt let go at once and the window destroyed by another program. An X server
that goes away ends the run with a line that names it.

The opening picture is decoded here from emberfog.dat, by a decoder of this script's
own, so the shown image is checked against the data, not against the intro's decoder."""

import ctypes
import ctypes.util
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from xvfb_session import TestFailure, XvfbSession, wait_until  # noqa: E402

TITLE = "Emberfog"
WIDTH, HEIGHT = 320, 200
OPENING_PICTURE_LENGTH = 24955

DIALOG_AND_MEMORY_TEST = [
    "",
    "Select Your Sound Card ",
    " 1 - Gravis Ultrasound Classic/Max/P&P",
    " 2 -                Pro Audio Spectrum",
    " 3 -              Windows Sound System",
    " 4 -           Creative Sound Averager",
    " 5 -                          No Sound",
    "any-                        AUTODETECT",
    "Option: 5",
    "Testing free memory...OK",
]
FAREWELL = [
    "*THANKS! Thank you for watching EMBERFOG intro by Corvexia",
    "Credits for this intro:",
    "        Code: Quillsmith/Corvexia",
    "        ",
]

# Every run is given this long to reach each stage; only a guard against hanging on a
# loaded machine, every wait ends as soon as its condition holds.
PATIENCE = 60.0


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def decode_pcx(data):
    """The 320x200 indices and the 256 8-bit colours of a PCX image of 8 bits a pixel,
    runs taken as one stream (a 320-byte line has no padding)."""
    check(data[0] == 0x0A and data[3] == 8, "the opening picture is not an 8-bit PCX image")
    check(data[-769] == 0x0C, "the opening picture has no palette")
    pixels = bytearray()
    at, end = 128, len(data) - 769
    while at < end and len(pixels) < WIDTH * HEIGHT:
        byte = data[at]
        at += 1
        if byte >= 0xC0:
            pixels += bytes([data[at]]) * (byte & 0x3F)
            at += 1
        else:
            pixels.append(byte)
    check(len(pixels) >= WIDTH * HEIGHT, "the opening picture ends early")
    palette = data[-768:]
    return pixels[:WIDTH * HEIGHT], [tuple(palette[i * 3:i * 3 + 3]) for i in range(256)]


def shown_colour(eight_bit, fade_level=255):
    """A colour on the screen: its components at most the fade level, cut to the DAC's
    6 bits, shown as 8 bits (v<<2 | v>>4)."""
    six = [min(c, fade_level) >> 2 for c in eight_bit]
    return tuple(v << 2 | v >> 4 for v in six)


def screen_image(data_file, fade_level=255):
    """The screen at a fade level: the opening picture without its last row, which keeps
    colour 0."""
    with open(data_file, "rb") as f:
        pixels, palette = decode_pcx(f.read(OPENING_PICTURE_LENGTH))
    indices = pixels[:WIDTH * (HEIGHT - 1)] + bytes(WIDTH)
    colours = [shown_colour(c, fade_level) for c in palette]
    return [[colours[indices[y * WIDTH + x]] for x in range(WIDTH)] for y in range(HEIGHT)]


SAMPLE_POINTS = [(x, y) for y in list(range(3, HEIGHT, 7)) + [HEIGHT - 1]
                 for x in range(2, WIDTH, 9)]
# The smooth scale mixes a pixel with its neighbours: what the window shows at a source
# pixel's centre lies within the colours around it, give or take rounding.
ROUNDING = 3


def neighbourhood_ranges(image):
    ranges = {}
    for x, y in SAMPLE_POINTS:
        around = [image[j][i] for j in range(max(0, y - 1), min(HEIGHT, y + 2))
                  for i in range(max(0, x - 1), min(WIDTH, x + 2))]
        ranges[(x, y)] = [(min(c[k] for c in around) - ROUNDING, max(c[k] for c in around) + ROUNDING)
                          for k in range(3)]
    return ranges


def mismatches(colour_at, ranges):
    """The sample points whose shown colour is outside its range; colour_at(x, y) gives
    the colour shown at source pixel (x, y)."""
    wrong = []
    for (x, y), limits in ranges.items():
        got = colour_at(x, y)
        if any(not low <= value <= high for value, (low, high) in zip(got, limits)):
            wrong.append(f"({x},{y}): {got} outside {limits}")
    return wrong


def window_colours(shot, rect):
    x0, y0, width, height = rect
    return lambda x, y: shot.rgb(x0 + (2 * x + 1) * width // (2 * WIDTH),
                                 y0 + (2 * y + 1) * height // (2 * HEIGHT))


def request_close(display, window):
    """What a window manager sends when the window's close button is clicked: a
    WM_DELETE_WINDOW message of the WM_PROTOCOLS kind."""
    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    check(connection, f"cannot open display {display}")
    try:
        event = Event()
        event.message.type = 33  # ClientMessage
        event.message.window = window
        event.message.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.message.format = 32
        event.message.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.message.data[1] = 0  # CurrentTime
        check(x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event)),
              "the close request was not sent")
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


def start_intro(session, binary, run_dir):
    program = session.start(binary, cwd=run_dir, keys="5")
    window = session.find_window(TITLE, PATIENCE)
    return program, window, time.monotonic()


def check_farewell_end(session, program, how):
    """Returns the seconds from the call to the farewell and to the program's end."""
    asked = time.monotonic()
    program.expect(FAREWELL[0], PATIENCE)
    farewell = time.monotonic() - asked
    code = program.wait(PATIENCE)
    ended = time.monotonic() - asked
    lines = program.all_lines(PATIENCE)
    check(code == 0, f"{how}: exit code {code}")
    check(lines == DIALOG_AND_MEMORY_TEST + FAREWELL, f"{how}: standard output was {lines}")
    check(not session.windows(TITLE), f"{how}: the window is still open")
    return farewell, ended


def main(binary, run_dir):
    hold = screen_image(os.path.join(run_dir, "emberfog.dat"))
    ranges = neighbourhood_ranges(hold)
    # The samples must tell the held picture from the fade's last steps before it.
    late_fade = screen_image(os.path.join(run_dir, "emberfog.dat"), fade_level=251)
    check(mismatches(lambda x, y: late_fade[y][x], ranges),
          "the sample points cannot tell the fade's end from the hold")

    with XvfbSession(1280, 1024) as session:
        session.env["SDL_AUDIODRIVER"] = "dummy"
        session.env.pop("ULTRASND", None)

        program, window, opened = start_intro(session, binary, run_dir)
        try:
            rect = session.geometry(window)
            width, height = rect[2:]
            check(width * 3 == height * 4, f"window {width}x{height} is not 4:3")
            check((width, height) == (1024, 768), f"window {width}x{height}, not 1024x768")

            # The fade takes 256 retraces, then the picture holds for 120 (5.4 s in all):
            # the first screenshot showing the whole picture in its own colours is the hold.
            def picture_shown():
                return not mismatches(window_colours(session.screenshot(), rect), ranges)
            try:
                wait_until(picture_shown, "the opening picture", limit=PATIENCE, step=0.1)
            except TestFailure:
                wrong = mismatches(window_colours(session.screenshot(), rect), ranges)
                raise TestFailure(f"the opening picture is not shown: {len(wrong)} of "
                                  f"{len(ranges)} points differ, first {wrong[:5]}")
            shown_after = time.monotonic() - opened

            session.key(window, "keydown", "Escape")
            escape_end = check_farewell_end(session, program, "Escape")
            print(f"window {width}x{height}; picture complete {shown_after:.2f} s after the "
                  f"window appeared, {len(ranges)} points checked; after the Escape press: "
                  f"farewell {escape_end[0]:.2f} s, end {escape_end[1]:.2f} s")
        finally:
            program.kill()
            # A key still held counts as pressed in the next window.
            session.run("xdotool", "keyup", "Escape")

        program, window, _ = start_intro(session, binary, run_dir)
        try:
            request_close(session.env["DISPLAY"], window)
            close_end = check_farewell_end(session, program, "close request")
            print(f"after the close request: farewell {close_end[0]:.2f} s, end {close_end[1]:.2f} s")
        finally:
            program.kill()

        # Alt+F4 as a person types it: the window manager closes the window, and Alt's
        # release comes to the window before the next tick.
        program, window, _ = start_intro(session, binary, run_dir)
        try:
            session.key(window, "key", "alt+F4")
            close_end = check_farewell_end(session, program, "Alt+F4")
            print(f"after Alt+F4: farewell {close_end[0]:.2f} s, end {close_end[1]:.2f} s")
        finally:
            program.kill()

        # Destroyed by another program, not asked to close: every later request about
        # the window fails.
        program, window, _ = start_intro(session, binary, run_dir)
        try:
            session.run("xdotool", "windowclose", str(window))
            close_end = check_farewell_end(session, program, "the window destroyed")
            print(f"after the window was destroyed: farewell {close_end[0]:.2f} s, end {close_end[1]:.2f} s")
        finally:
            program.kill()

    # The X server killed under the running intro: one line of the intro's own that
    # names the server, on a line of its own after the dialog's, and exit code 1.
    session = XvfbSession(640, 480)
    try:
        session.env["SDL_AUDIODRIVER"] = "dummy"
        program, window, _ = start_intro(session, binary, run_dir)
        display = session.env["DISPLAY"]
        session.close()
        try:
            code = program.wait(PATIENCE)
            lines = program.all_lines(PATIENCE)
        finally:
            program.kill()
        expected = DIALOG_AND_MEMORY_TEST + [
            f"emberfog: lost the display: the X server at DISPLAY={display} went away"]
        check((code, lines) == (1, expected), f"display lost: exit code {code}, standard output {lines}")
        print("the display lost: its own line, exit code 1")
    finally:
        session.close()


if __name__ == "__main__":
    try:
        main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    except TestFailure as failure:
        print("FAILED:", failure)
        sys.exit(1)
    print("passed")
