"""The intro's options: --help and --version answer and exit 0, anything else prints the
usage on standard error and exits 2, all without a question asked. Under a virtual X
server, --fullscreen opens the window over the whole screen, and the window carries the
desktop entry's icon (the 64 px one, pixel for pixel). A damaged settings file is named
in one line and ignored; a good one opens the window as it was left."""

import os
import subprocess
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from xvfb_session import TestFailure, XvfbSession, wait_until  # noqa: E402

TITLE = "Emberfog"
PATIENCE = 60.0


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def check_answers(binary, version):
    cases = [
        (["--help"], 0, "usage: emberfog [--fullscreen] [--look sharp|crt] [--wait-at-end]\n", ""),
        (["--version"], 0, f"emberfog {version}\n", ""),
        (["--fullscreen", "--version"], 0, f"emberfog {version}\n", ""),
        (["--bogus"], 2, "", "emberfog: unknown option: --bogus\nusage: emberfog [--fullscreen] [--look sharp|crt] [--wait-at-end]\n"),
        (["extra"], 2, "", "emberfog: unknown option: extra\nusage: emberfog [--fullscreen] [--look sharp|crt] [--wait-at-end]\n"),
        (["--look", "amber"], 2, "", "emberfog: bad value for --look: amber\n"),
    ]
    for args, code, output, errors in cases:
        # Standard input is a pipe with a key ready: an intro that started would take it.
        result = subprocess.run([binary, *args], input="5", capture_output=True, text=True,
                                timeout=PATIENCE)
        check(result.returncode == code, f"{args}: exit code {result.returncode}, not {code}")
        check(result.stdout.startswith(output) and (output or not result.stdout),
              f"{args}: standard output {result.stdout!r}")
        check(result.stderr.startswith(errors) and (errors or not result.stderr),
              f"{args}: standard error {result.stderr!r}")
        check("Sound Card" not in result.stdout, f"{args}: the dialog started")


def window_icon(session, window):
    """The window's _NET_WM_ICON: (width, height, [(r, g, b, a)...])."""
    def icon_set():
        result = session.run("xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c",
                             " $0+\n", "_NET_WM_ICON")
        return result if "not found" not in result.stdout else None

    # The icon is set just after the window appears, so it may not be there yet.
    result = wait_until(icon_set, "the window's icon")
    text = result.stdout.partition(" ")[2]
    values = [int(v) for v in text.replace(",", " ").split()]
    check(len(values) >= 2, f"the window has no icon: {result.stdout!r} {result.stderr!r}")
    width, height = values[0], values[1]
    pixels = values[2:2 + width * height]
    check(len(pixels) == width * height, f"an icon of {len(pixels)} pixels for {width}x{height}")
    return width, height, [((p >> 16) & 255, (p >> 8) & 255, p & 255, (p >> 24) & 255) for p in pixels]


def check_fullscreen_and_icon(binary, run_dir, icon_file):
    with XvfbSession(1280, 1024) as session:
        session.env["SDL_AUDIODRIVER"] = "dummy"
        session.env.pop("ULTRASND", None)
        program = session.start(binary, args=("--fullscreen",), cwd=run_dir, keys="5")
        try:
            window = session.find_window(TITLE, PATIENCE)
            wait_until(lambda: session.geometry(window) == (0, 0, 1280, 1024), "the whole screen")

            width, height, pixels = window_icon(session, window)
            expected = Image.open(icon_file).convert("RGBA")
            check((width, height) == expected.size, f"icon {width}x{height}, not {expected.size}")
            wrong = sum(1 for got, want in zip(pixels, expected.getdata()) if got != want)
            check(wrong == 0, f"{wrong} of {width * height} icon pixels differ from {icon_file}")

            session.key(window, "keydown", "Escape")
            code = program.wait(PATIENCE)
            check(code == 0, f"exit code {code} after Escape")
        finally:
            program.kill()
            session.run("xdotool", "keyup", "Escape")


def check_remembered_settings(binary, run_dir):
    """A damaged settings file is named in one line and the intro goes on; a good one
    opens the window as it was left, here over the whole screen."""
    with XvfbSession(1280, 1024) as session:
        folder = os.path.join(session.config_home, "emberfog")
        os.makedirs(folder)
        settings = os.path.join(folder, "settings")
        with open(settings, "w") as damaged:
            damaged.write("look amber\n")
        environment = dict(session.env)
        environment.pop("DISPLAY")  # no window: only the start matters here
        result = subprocess.run([binary], input="5", capture_output=True, text=True, env=environment,
                                cwd=run_dir, timeout=PATIENCE)
        first = result.stderr.splitlines()[0] if result.stderr else ""
        check(first == f"emberfog: {settings}: line 1 is not a setting (look sharp|crt, fullscreen yes|no); "
                       "the remembered settings are ignored", f"the damaged file's line: {result.stderr!r}")
        check("Sound Card" in result.stdout, f"the intro did not go on: {result.stdout!r}")

        with open(settings, "w") as good:
            good.write("look crt\nfullscreen yes\n")
        session.env["SDL_AUDIODRIVER"] = "dummy"
        program = session.start(binary, cwd=run_dir, keys="5")
        try:
            window = session.find_window(TITLE, PATIENCE)
            wait_until(lambda: session.geometry(window) == (0, 0, 1280, 1024), "the whole screen, as remembered")
            session.key(window, "keydown", "Escape")
            code = program.wait(PATIENCE)
            check(code == 0, f"exit code {code} after Escape")
        finally:
            program.kill()
            session.run("xdotool", "keyup", "Escape")


def main(binary, version, run_dir, icon_file):
    check_answers(binary, version)
    check_fullscreen_and_icon(binary, run_dir, icon_file)
    check_remembered_settings(binary, run_dir)


if __name__ == "__main__":
    try:
        main(os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3]),
             os.path.abspath(sys.argv[4]))
    except TestFailure as failure:
        print("FAILED:", failure)
        sys.exit(1)
    print("passed")
