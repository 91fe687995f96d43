#!/usr/bin/python3
"""The intro's web page in a real headless Chromium, against the native capture tool.

usage: browser_test.py SITE_DIR CAPTURE_TOOL GOLDEN_TABLE [--screenshots DIR]

With --screenshots, DIR/start-card.png shows the start card, DIR/text-screen.png the
dialog before its last answer and DIR/page.png the spray.

On the wall clock, as a visitor sees it: the start card (the title picture as the
capture's, the files' sizes, nothing playing before Play), mute and volume kept across
a reload, no key taken while the intro lacks the focus; the sound dialog answered by
real key events (Escape among them) and the text screen read back, the browser's
shortcuts left to the browser; on a touch screen, the dialog answered by taps; the
canvas at the end of the opening fade equal to the capture's frame, and in the CRT look
at 1280x960 the capture's CRT frame byte for byte; fullscreen by F11; every frame up to
the first cue one of the capture's; the audio context running and taking samples,
through the AudioWorklet and the ScriptProcessor; the browser's next frame foretold; a
hidden tab drawing nothing while the intro keeps time by the sound; Escape, the
farewell, and play again. On the exact clock (?exact): every frame equal to the
capture's at its retrace, the golden ones of every scene among them, and the farewell
at the end of the music. And missing and broken data files, each ending
with the native program's line, naming the address the page fetched from."""
import argparse
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
from chromium import Browser, Site  # noqa: E402

GRAPHICS_MODE = 0x13
TEXT_MODE = 0x03
# The dialog's answers given in the address: Sound Blaster, 44,100 Hz, no surround,
# 16-bit, the default port; the capture's own default answers.
DIALOG_KEYS = "45nyy"
# The same answers given by a visitor, with a control key for no surround, echoed as the
# terminal shows it: typed Escape ("←"), or the Enter button tapped ("♪").
TYPED_KEYS = "45\x1byy"
TAPPED_KEYS = "45\ryy"
# Keys the browser keeps for itself, as keydown event properties.
BROWSER_SHORTCUTS = {
    "Ctrl+L": {"key": "l", "code": "KeyL", "ctrlKey": True},
    "Ctrl+T": {"key": "t", "code": "KeyT", "ctrlKey": True},
    "F5": {"key": "F5", "code": "F5"},
}
# On the wall clock, when the browser wakes the page late for a retrace, that retrace
# is skipped and the scene's next frame comes a retrace later (as in the window); and
# the cues come from the sound being heard. Until the first cue that changes the
# picture (the top band of the point cloud, at position 2, row 0: 15.36 s, retrace
# 1075), every frame the page shows is a frame of the capture, shown at its own retrace
# or later (or up to a few retraces earlier, as the sound is heard a little early or
# late).
FIRST_CUE_RETRACE = 1075
EARLIEST_OFFSET = -3
# The whole intro on the exact clock: its last frame, and time to spare on a busy machine.
END_OF_RUN_SECONDS = 6184 / 70 + 30

failures = []
# The files the start card's loading bar counts.
FETCHED_FILES = ("emberfog.wasm", "emberfog.dat", "emberfog.s3m")
# The capture's frame that shows the title picture fully faded in.
TITLE_FRAME = 375


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


class Capture:
    """The native capture tool: the reference run."""

    def __init__(self, tool, data_dir):
        self.tool = tool
        self.data_dir = data_dir

    def run(self, *args, data_dir=None):
        return subprocess.run([self.tool, "--data", data_dir or self.data_dir, "--quiet", "--force", *args],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)

    def console_lines(self, data_dir=None, extra=()):
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "console.txt")
            self.run("--log", log, *extra, data_dir=data_dir)
            return screen_lines(open(log, "rb").read())

    def frame_hashes(self):
        """frame -> (screen hash, colour table hash) of the whole run."""
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "hashes.txt")
            self.run("--hashes", path)
            hashes = {}
            for line in open(path):
                fields = line.split()
                if fields[0] != "audio":
                    hashes[int(fields[0])] = (fields[2], fields[3])
            return hashes

    def frame_rgb(self, frame, *options):
        with tempfile.TemporaryDirectory() as folder:
            png = os.path.join(folder, "frame.png")
            self.run(*options, "--frame", f"{frame}={png}", "--stop-frame", str(frame))
            return Image.open(png).convert("RGB").tobytes()


def screen_lines(text):
    """The console text as the page's text screen shows it after the last clear."""
    text = text.decode("utf-8")
    text = text.split("\x1b[H\x1b[2J")[-1]
    return [line.rstrip() for line in text.split("\n")]


def page_lines(browser):
    return [line.rstrip() for line in browser.evaluate("emberfog.text()")]


def nonblank(lines):
    return [line for line in lines if line.strip()]


def golden_table(path):
    rows = []
    for line in open(path):
        if line.startswith("#") or not line.strip():
            continue
        frame, screen, dac, *what = line.split()
        rows.append((int(frame), screen, dac, " ".join(what)))
    return rows


def recorded_frames(browser):
    """retrace -> (screen hash, colour table hash) of the last image shown for it."""
    frames = {}
    for retrace, screen, dac, *_ in browser.evaluate("emberfog.frames"):
        frames[int(retrace)] = (screen, dac)
    return frames


def wait_for_text(browser, fragment, timeout):
    return browser.wait_for(f"emberfog.text().some(l => l.includes({fragment!r}))", timeout,
                            f"{fragment!r} on the text screen")


def check_shortcuts_left(browser, where):
    """No browser shortcut's keydown is taken by the page (its default prevented)."""
    taken = []
    for name, properties in BROWSER_SHORTCUTS.items():
        event = json.dumps(dict(properties, bubbles=True, cancelable=True))
        if not browser.evaluate(f"document.dispatchEvent(new KeyboardEvent('keydown', {event}))"):
            taken.append(name)
    check(not taken, f"in the {where} the browser's shortcuts ({', '.join(BROWSER_SHORTCUTS)}) are left to it"
          + (f"; taken: {', '.join(taken)}" if taken else ""))


def check_dialog_text(browser, capture, keys, how):
    """The text screen, once the graphics begin, as the capture's console with the same
    answers: every echo as the terminal shows it, one cell a character."""
    browser.wait_for(f"emberfog.videoMode() === {GRAPHICS_MODE}", 30, "the graphics")
    expected = capture.console_lines(extra=["--keys", keys, "--stop-frame", "0"])
    expected = expected[:expected.index("Testing free memory...OK") + 1]
    shown = page_lines(browser)
    shown = shown[:len(expected)]
    check(shown == expected, f"the dialog answered by {how}, its text screen as the capture's console")
    if shown != expected:
        print("  page:    ", shown, "\n  capture: ", expected)


def answer_dialog_with_keys(browser, capture, screenshot):
    wait_for_text(browser, "Option:", 30)
    check_shortcuts_left(browser, "dialog")
    for i, key in enumerate(TYPED_KEYS):
        if screenshot and i == len(TYPED_KEYS) - 1:
            browser.screenshot(screenshot)
            print(f"      screenshot: {screenshot}")
        if key == "\x1b":
            browser.press("Escape", "Escape", key_code=27)
        else:
            browser.type_character(key)
        time.sleep(0.2)
    check_dialog_text(browser, capture, TYPED_KEYS, "key events")
    check_shortcuts_left(browser, "graphics")


def canvas_rgb(browser, canvas="screen"):
    pixels = browser.evaluate(
        f"Array.from(document.getElementById('{canvas}').getContext('2d')"
        ".getImageData(0, 0, 320, 200).data)")
    return bytes(v for i, v in enumerate(pixels) if i % 4 != 3)


def check_opening_canvas(browser, title):
    # The picture is fully faded in from frame 253 and held unchanged to frame 375.
    # An image that does not change is not drawn again: the retrace is the page clock's.
    now = "Math.floor((performance.now() - emberfog.graphicsAt) * 70 / 1000)"
    browser.wait_for(f"{now} >= 300", 30, "the end of the opening fade")
    shown = canvas_rgb(browser)
    retrace = browser.evaluate(now)
    check(253 <= retrace <= TITLE_FRAME and shown == title,
          f"the canvas at the end of the opening fade (retrace {retrace}) is the capture's frame {TITLE_FRAME}")


def wait_for_card(browser):
    browser.wait_for("emberfog.downloads.every(d => d.bytes !== null || d.failure !== null)", 30,
                     "the start card's files")
    return browser.evaluate("document.getElementById('failures').textContent")


def check_start_card(browser, site_dir, title):
    """Before Play: the card with the title picture and the files' sizes, nothing running."""
    wait_for_card(browser)
    card = browser.evaluate("""({
        shown: !document.getElementById('card').hidden, name: document.querySelector('#card h1').textContent,
        play: !document.getElementById('play').disabled, runs: emberfog.runs, audio: emberfog.audioState(),
        sizes: document.getElementById('sizes').textContent,
        bar: [document.getElementById('loading').value, document.getElementById('loading').max],
        loaded: emberfog.downloads.map(d => [d.name, d.loaded])})""")
    check(card["shown"] and card["name"] == "Emberfog" and card["play"] and card["runs"] == 0
          and card["audio"] == "closed", f"before Play the start card stands, named {card['name']!r}, "
          f"Play enabled, no run and no sound ({card['audio']})")
    sizes = {name: os.path.getsize(os.path.join(site_dir, name)) for name in FETCHED_FILES}
    check(dict(card["loaded"]) == sizes and card["bar"][0] == card["bar"][1] == sum(sizes.values())
          and all(name in card["sizes"] for name in FETCHED_FILES),
          f"the loading bar is full with every file's bytes ({card['sizes']})")
    check(canvas_rgb(browser, "title") == title,
          f"the start card's title picture, from the data file, is the capture's frame {TITLE_FRAME}")


def check_kept_volume(browser, url):
    """Volume and mute set on the page are there again after a reload, and reach the output."""
    browser.evaluate("""(() => { const volume = document.getElementById('volume');
        volume.value = 40; volume.dispatchEvent(new Event('input')); })()""")
    browser.click("#mute")
    browser.open(url)
    wait_for_card(browser)
    kept = browser.evaluate("[document.getElementById('volume').value,"
                            " document.getElementById('mute').getAttribute('aria-pressed'), emberfog.audio.volume]")
    check(kept == ["40", "true", 0], f"volume and mute are kept across a reload (volume, muted, gain: {kept})")


def check_keys_need_focus(browser):
    """With the focus on the page's volume, a digit neither answers the dialog nor is kept
    from the slider; a click on the intro gives it the keys back."""
    before = page_lines(browser)
    browser.evaluate("document.getElementById('volume').focus()")
    event = json.dumps({"key": "4", "code": "Digit4", "bubbles": True, "cancelable": True})
    left = browser.evaluate(f"document.getElementById('volume').dispatchEvent(new KeyboardEvent('keydown', {event}))")
    browser.type_character("4")
    time.sleep(0.3)
    check(left and page_lines(browser) == before, "a key typed while the intro lacks the focus is not taken")
    browser.click("#stage")
    check(browser.evaluate("document.activeElement.id") == "stage", "a click on the intro gives it the focus")


def check_fullscreen(browser):
    browser.press("F11", "F11", key_code=122)
    on = browser.wait_for("document.fullscreenElement?.id === 'stage'", 5, "fullscreen")
    browser.press("F11", "F11", key_code=122)
    off = browser.wait_for("document.fullscreenElement === null", 5, "the end of fullscreen")
    check(on and off, "F11 shows the intro full screen and back")


def check_mute_key(browser):
    browser.press("m", "KeyM", text="m", key_code=77)
    check(browser.evaluate("emberfog.audio.volume") == 0.4, "in the graphics M unmutes, at the kept volume")


def check_hidden_tab(browser):
    """A hidden tab draws no picture; the intro keeps time by the sound meanwhile, and the
    newest picture is drawn once the tab is shown again."""
    sample = "[emberfog.drawn, emberfog.presents, emberfog.lastRetrace, emberfog.audio.playedFrames," \
             " performance.now(), document.visibilityState]"
    browser.hide()
    browser.wait_for("document.visibilityState === 'hidden'", 5, "the tab hidden")
    before = browser.evaluate(sample)
    time.sleep(3)
    during = browser.evaluate(sample)
    browser.show()
    browser.wait_for("document.visibilityState === 'visible'", 5, "the tab shown again")
    after = browser.evaluate(sample)
    seconds = (during[4] - before[4]) / 1000
    retraces, frames = during[2] - before[2], during[3] - before[3]
    check(during[5] == "hidden" and during[0] == before[0] and during[1] > before[1],
          f"in a hidden tab no picture is drawn ({during[1] - before[1]} images presented, none drawn)")
    check(retraces > seconds * 70 / 2 and frames > seconds * 44100 / 2,
          f"in a hidden tab the intro keeps time: {retraces} retraces and {frames} frames of sound in {seconds:.1f} s")
    check(after[0] > during[0], "shown again, the tab draws the newest picture")


def canvas_sha256(browser):
    """The SHA-256 of the canvas's RGB bytes, worked out in the page."""
    return browser.evaluate("""(async () => {
        const canvas = document.getElementById('screen');
        const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const rgb = rgba.filter((_, i) => i % 4 !== 3);
        const digest = await crypto.subtle.digest('SHA-256', rgb);
        return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
    })()""")


def crt_run(site, capture):
    """The CRT look, drawn by the page at 1280x960 on the exact clock: at the end of the
    opening fade the canvas is the capture's frame in the CRT look, byte for byte (the
    same code, built for WebAssembly, of square roots and products alone: no tolerance is
    needed); F10 gives the sharp picture back."""
    browser = Browser()
    try:
        browser.open(site.url + "?exact&look=crt&crt-size=1280x960&keys=" + DIALOG_KEYS)
        browser.wait_for("emberfog.lastRetrace >= 300", 60, "the end of the opening fade in the CRT look")
        size = browser.evaluate("[document.getElementById('screen').width, document.getElementById('screen').height]")
        shown = canvas_sha256(browser)
        retrace = browser.evaluate("emberfog.lastRetrace")
        expected = hashlib.sha256(capture.frame_rgb(375, "--look", "crt", "--png-size", "1280x960")).hexdigest()
        check(size == [1280, 960] and 253 <= retrace <= 375 and shown == expected,
              f"the canvas in the CRT look (retrace {retrace}, {size[0]}x{size[1]}) is the capture's frame 375 "
              "with --look crt at 1280x960")
        browser.press("F10", "F10", key_code=121)
        browser.wait_for("document.getElementById('screen').width === 320", 10, "the sharp look after F10")
        check(canvas_rgb(browser) == capture.frame_rgb(375), "after F10 the canvas is the sharp frame again")
        report_console(browser)
    finally:
        browser.close()


def check_audio(browser, path):
    """The output plays: about a second of frames taken in a second."""
    before = browser.evaluate("emberfog.audio.playedFrames")
    time.sleep(1)
    after = browser.evaluate("emberfog.audio.playedFrames")
    audio = browser.evaluate("emberfog.audio")
    running = browser.evaluate("emberfog.audioState()")
    check(running == "running" and audio["path"] == path and after - before > 30000,
          f"the audio context runs ({running}, {audio['path']}, heard clock: {audio['clock']}) "
          f"and took {after - before} frames in 1 s")


def check_frame_clock(browser):
    """The page foretells which of the browser's frames takes an image put on the canvas
    at a moment: the first whose callbacks come after it, on the display's beat, which
    one skipped frame or one late callback does not move; the moment itself before any
    frame and once frames stop coming."""
    cases = browser.evaluate("""(async () => {
        const { FrameClock } = await import('./frame-clock.js');
        const clock = new FrameClock();
        const results = [['before any frame', clock.nextAt(100), 100]];
        for (const t of [0, 16.7, 33.4, 66.8, 83.5]) clock.frameBegan(t, t + (t === 33.4 ? 9 : 1));
        results.push(['between frames', clock.nextAt(90), 100.2],
                     ['as a frame begins', clock.nextAt(100.2), 100.2],
                     ['before its callbacks', clock.nextAt(101.1), 100.2],
                     ['after them', clock.nextAt(101.3), 116.9],
                     ['before the latest frame', clock.nextAt(80), 83.5],
                     ['frames stopped', clock.nextAt(83.5 + 5 * 16.7), 83.5 + 5 * 16.7]);
        return results; })()""")
    wrong = [f"{name}: {got} for {expected}" for name, got, expected in cases if abs(got - expected) > 1e-6]
    check(not wrong, "the browser's next frame foretold" + (": " + "; ".join(wrong) if wrong else ""))


def check_frames_follow_capture(browser, reference):
    """Each frame shown before the first cue is one of the capture's, at or after its own
    retrace; the scene only falls behind, by the retraces skipped."""
    frames = recorded_frames(browser)
    first_at = {}
    for n in sorted(reference):
        first_at.setdefault(reference[n], n)
    shown = [r for r in sorted(frames) if r < FIRST_CUE_RETRACE]
    lags, strangers = [], []
    for r in shown:
        candidates = [n for n in range(0, r - EARLIEST_OFFSET + 1) if reference.get(n) == frames[r]]
        if candidates:
            lags.append(r - max(candidates))
        else:
            strangers.append(r)
    skipped = shown[-1] + 1 - len(shown)
    check(not strangers and len(shown) > FIRST_CUE_RETRACE // 2,
          f"on the wall clock the {len(shown)} frames before the first cue are the capture's "
          f"({skipped} retraces skipped or unchanged, at most {max(lags, default=0)} behind)"
          + (f"; {len(strangers)} are not, from retrace {strangers[0]}" if strangers else ""))


def check_frames_exact(browser, capture, golden):
    frames = recorded_frames(browser)
    reference = capture.frame_hashes()
    last = max(reference)
    differ = [n for n in range(last + 1) if frames.get(n) != reference[n]]
    check(not differ, f"on the exact clock all {last + 1} frames are the capture's"
          + (f"; {len(differ)} differ, from frame {differ[0]}" if differ else ""))
    for frame, screen, dac, what in golden:
        check(frames.get(frame) == (screen, dac), f"frame {frame} ({what}) has the golden hashes")


def check_farewell(browser, capture, how):
    browser.wait_for(f"emberfog.ended && emberfog.videoMode() === {TEXT_MODE}", 60, f"the end after {how}")
    expected = nonblank(capture.console_lines(extra=["--escape-frame", "400"]))
    farewell = expected[expected.index("Testing free memory...OK") + 1:]
    shown = nonblank(page_lines(browser))
    check(shown == farewell, f"after {how} the text screen shows the farewell")
    if shown != farewell:
        print("  page:    ", shown, "\n  capture: ", farewell)
    check(browser.evaluate("!document.getElementById('again').hidden"), f"after {how} the page offers to play again")


def wall_clock_run(site, site_dir, capture, shots):
    """As a visitor sees it: the start card, keys typed, the sound heard, Escape, play again."""
    browser = Browser()
    title = capture.frame_rgb(TITLE_FRAME)
    try:
        browser.open(site.url + "?record")
        check_start_card(browser, site_dir, title)
        if shots:
            browser.screenshot(os.path.join(shots, "start-card.png"))
        check_kept_volume(browser, site.url + "?record")
        browser.click("#play")
        wait_for_text(browser, "Option:", 30)
        check(browser.evaluate("document.getElementById('card').hidden && emberfog.runs === 1"),
              "Play takes the card away and starts the intro")
        check_keys_need_focus(browser)
        answer_dialog_with_keys(browser, capture, shots and os.path.join(shots, "text-screen.png"))
        check_opening_canvas(browser, title)
        check_fullscreen(browser)
        check_mute_key(browser)
        check_audio(browser, "AudioWorklet")
        check_frame_clock(browser)
        check_hidden_tab(browser)
        browser.wait_for(f"emberfog.lastRetrace >= {FIRST_CUE_RETRACE}", 60, "the first cue")
        check_frames_follow_capture(browser, capture.frame_hashes())
        browser.press("Escape", "Escape", key_code=27)
        check_farewell(browser, capture, "Escape")
        check(browser.evaluate("emberfog.exitCode") == 0, "Escape ends with exit code 0")
        browser.evaluate("document.getElementById('again').click()")
        wait_for_text(browser, "Option:", 30)
        check(browser.evaluate("emberfog.runs") == 2, "play again starts the intro anew, with the dialog")
        report_console(browser)
    finally:
        browser.close()


def touch_run(site, capture):
    """On a touch screen, with no keyboard: the dialog answered by taps."""
    browser = Browser()
    try:
        browser.emulate_touch_screen()
        browser.open(site.url)
        wait_for_card(browser)
        browser.tap(*browser.center("#play"))
        wait_for_text(browser, "Option:", 30)
        offered = browser.evaluate("!!document.getElementById('answers') && !document.getElementById('answers').hidden")
        if not check(offered, "on a touch screen the dialog offers its answers as buttons"):
            return
        for key in TAPPED_KEYS:
            browser.tap(*browser.center(f'#answers [data-key="{ord(key)}"]'))
            time.sleep(0.2)
        check_dialog_text(browser, capture, TAPPED_KEYS, "taps")
        check(browser.evaluate("document.getElementById('answers').hidden"), "the answer buttons go with the dialog")
    finally:
        browser.close()


def exact_run(site, capture, golden, screenshot):
    """On the capture's clock to the end of the music."""
    browser = Browser()
    try:
        browser.open(site.url + "?exact&record&keys=" + DIALOG_KEYS)
        if screenshot:
            browser.wait_for("emberfog.lastRetrace >= 3500", 90, "the spray")
            browser.screenshot(screenshot)
            print(f"      screenshot: {screenshot}")
        browser.wait_for("emberfog.ended", END_OF_RUN_SECONDS, "the end of the music")
        check_frames_exact(browser, capture, golden)
        check_farewell(browser, capture, "the end of the music")
        report_console(browser)
    finally:
        browser.close()


def script_processor_run(site):
    """Served where worklets are not allowed, the ScriptProcessor plays."""
    browser = Browser()
    try:
        browser.open(site.insecure_url + "?keys=" + DIALOG_KEYS)
        # The point cloud asks the music for its cues, through the heard clock.
        browser.wait_for("emberfog.lastRetrace >= 420", 60, "the point cloud")
        check_audio(browser, "ScriptProcessor")
    finally:
        browser.close()


def report_console(browser):
    for line in browser.console:
        if "exception" in line or "rror" in line:
            print("  console:", line)


def as_fetched(line, url):
    """The capture's line for a file missing from its folder, as the page says it of a
    file its server answered 404 for."""
    return re.sub(r"\(looked for in [^)]*\): not found$", f"(looked for in {url}): 404 Not Found", line)


def broken_file_runs(site, capture, data_dir):
    """Missing and broken data files, against the capture's end on the same; a missing
    file named on the start card as the program names it; a missing module named there,
    with nothing to play."""
    with open(os.path.join(data_dir, "emberfog.dat"), "rb") as f:
        pictures = f.read()
    cases = [
        ("emberfog.s3m missing", {"emberfog.s3m": None}),
        ("emberfog.dat missing", {"emberfog.dat": None}),
        ("emberfog.dat cut short", {"emberfog.dat": pictures[:len(pictures) // 2]}),
    ]
    for what, changes in cases:
        with tempfile.TemporaryDirectory() as folder:
            for name in ("emberfog.dat", "emberfog.s3m"):
                content = changes.get(name, open(os.path.join(data_dir, name), "rb").read())
                if content is not None:
                    with open(os.path.join(folder, name), "wb") as f:
                        f.write(content)
            expected = as_fetched(nonblank(capture.console_lines(data_dir=folder))[-1], site.url)
        site.hidden = {name for name, content in changes.items() if content is None}
        site.replaced = {name: content for name, content in changes.items() if content is not None}
        browser = Browser()
        try:
            browser.open(site.url)
            named = wait_for_card(browser)
            if site.hidden:
                check(bool(named) and expected.endswith(named), f"{what}: the start card says {named!r}")
            browser.open(site.url + "?keys=" + DIALOG_KEYS)
            browser.wait_for("emberfog.ended", 60, f"the end with {what}")
            shown = nonblank(page_lines(browser))
            check(bool(shown) and shown[-1] == expected, f"{what}: the text screen ends with {expected!r}"
                  + ("" if shown and shown[-1] == expected else f"; page: {shown[-1:]}"))
        finally:
            browser.close()
            site.hidden = set()
            site.replaced = {}
    site.hidden = {"emberfog.wasm"}
    browser = Browser()
    try:
        browser.open(site.url)
        named = wait_for_card(browser)
        expected = f"emberfog.wasm (looked for in {site.url}): 404 Not Found"
        check(named == expected and browser.evaluate("document.getElementById('play').disabled"),
              f"emberfog.wasm missing: the start card says {named!r} and offers no Play")
        browser.open(site.url + "?keys=" + DIALOG_KEYS)
        said = browser.wait_for("document.getElementById('status').textContent", 30, "the status line")
        check(said == expected and browser.evaluate("emberfog.runs") == 0,
              f"emberfog.wasm missing, without the card: the status line says {said!r}, nothing runs")
    finally:
        browser.close()
        site.hidden = set()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("capture")
    parser.add_argument("golden")
    parser.add_argument("--screenshots")
    args = parser.parse_args()
    data_dir = args.site
    capture = Capture(args.capture, data_dir)
    site = Site(args.site)
    try:
        golden = golden_table(args.golden)
        broken_file_runs(site, capture, data_dir)
        crt_run(site, capture)
        touch_run(site, capture)
        script_processor_run(site)
        shots = args.screenshots
        wall_clock_run(site, args.site, capture, shots)
        exact_run(site, capture, golden, shots and os.path.join(shots, "page.png"))
    finally:
        site.close()
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
