#!/usr/bin/env python3
"""emberfog-capture.exe --video under Wine, with a stand-in ffmpeg.exe: the frames reach
ffmpeg through its pipe and the music is laid under them, with names in any script
passed intact; ffmpeg is found beside the program or on PATH, never in the current
folder; an ffmpeg that gives up leaves its log
named and nothing else, as does one that stops reading, never ends or makes no video;
Ctrl+C stops ffmpeg, removes every temporary (also the files the capture holds open),
keeps the WAV whole and the console log, and ends the run with STATUS_CONTROL_C_EXIT.

usage: video_under_wine.py WINE CAPTURE_EXE STAND_IN_EXE RUN_DIR
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

FRAME_BYTES = 320 * 200 * 3
TMUX_SESSION = "emberfog-wine-video"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def leftovers(folder, expected):
    """The files in `folder` other than `expected`: temporaries and logs left behind."""
    return sorted(set(os.listdir(folder)) - set(expected))


def stand_ins_running():
    # Wine shows a process by its command line, which starts with "ffmpeg"; its names are
    # Windows' (a Linux capture's ffmpeg, run by other tests, names its files with "/").
    listing = subprocess.run(["ps", "-eo", "args"], capture_output=True, text=True).stdout
    return [line for line in listing.splitlines() if line.startswith("ffmpeg ") and "\\.emberfog-capture-" in line]


def read_record(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as record:
        return [line.decode().split("\0")[:-1] for line in record.read().split(b"\n") if line]


class Cases:
    def __init__(self, wine, capture, run_dir, root):
        self.wine, self.capture, self.run_dir, self.root = wine, capture, run_dir, root
        self.bin = os.path.join(root, "stand-in bin")
        self.problems = []

    def run(self, folder, arguments, environment):
        env = dict(os.environ, WINEDEBUG="-all", **environment)
        return subprocess.run(self.wine + [self.capture, "--quiet", "--data", self.run_dir] + arguments,
                              cwd=folder, env=env, capture_output=True, text=True, timeout=300)

    def expect(self, case, condition, what):
        if not condition:
            self.problems.append(f"{case}: {what}")

    def whole_video(self):
        case = "a whole video"
        folder = os.path.join(self.root, "a folder «ü» вид")
        os.makedirs(folder)
        record = os.path.join(self.root, "whole.record")
        run = self.run(folder, ["--video", "fade 视频.mp4", "--wav", "music.wav", "--stop-frame", "139"],
                       {"WINEPATH": windows_path(self.bin), "EMBERFOG_STAND_IN_RECORD": windows_path(record)})
        self.expect(case, run.returncode == 0, f"exit {run.returncode}: {run.stderr.strip()}")
        calls = read_record(record)
        self.expect(case, len(calls) == 2, f"ffmpeg was started {len(calls)} times")
        if len(calls) == 2:
            encoding, joining = calls
            private = windows_path(folder) + "\\.emberfog-capture-"
            pictures = encoding[-1]
            self.expect(case, pictures.startswith(private) and pictures.endswith("\\pictures.mkv"),
                        f"the pictures went to {pictures}")
            self.expect(case, encoding[encoding.index("-i") + 1] == "pipe:0" and
                        "scale=1280:960:flags=area" in encoding[encoding.index("-vf") + 1],
                        f"encoding command {encoding}")
            inputs = [joining[i + 1] for i, word in enumerate(joining) if word == "-i"]
            self.expect(case, inputs == [pictures, windows_path(folder) + "\\music.wav"],
                        f"joined {inputs}")
            self.expect(case, joining[-1] == pictures.replace("pictures.mkv", "video.mp4"),
                        f"joined into {joining[-1]}")
        video, music = os.path.join(folder, "fade 视频.mp4"), os.path.join(folder, "music.wav")
        if os.path.exists(video) and os.path.exists(music):
            made, wav = open(video, "rb").read(), open(music, "rb").read()
            # The stand-in writes its inputs one after another: the frames, then the music.
            self.expect(case, len(made) == 140 * FRAME_BYTES + len(wav) and made.endswith(wav),
                        f"the video holds {len(made)} bytes, not 140 frames and the music")
        else:
            self.expect(case, False, "no video or no music")
        self.expect(case, not leftovers(folder, ["fade 视频.mp4", "music.wav"]),
                    f"left behind: {leftovers(folder, ['fade 视频.mp4', 'music.wav'])}")

    def no_ffmpeg_on_path(self):
        # An ffmpeg.exe in the current folder is not one on PATH: it must not run.
        case = "no ffmpeg on PATH"
        folder = self.bin
        record = os.path.join(self.root, "planted.record")
        before = os.listdir(folder)
        run = self.run(folder, ["--video", "v.mp4"], {"EMBERFOG_STAND_IN_RECORD": windows_path(record)})
        self.expect(case, run.returncode == 1, f"exit {run.returncode}")
        self.expect(case, "cannot start ffmpeg: No such file or directory (is it installed? ffmpeg.exe is looked for "
                    "beside emberfog-capture.exe and in the folders of PATH)" in run.stderr, f"said {run.stderr.strip()!r}")
        self.expect(case, not read_record(record), "the ffmpeg.exe in the current folder was run")
        self.expect(case, not leftovers(folder, before), f"left behind: {leftovers(folder, before)}")

    def ffmpeg_beside_the_program(self):
        # As an unpacked zip with ffmpeg.exe put beside the programs holds it.
        case = "ffmpeg beside the program"
        folder = os.path.join(self.root, "beside")
        os.makedirs(folder)
        shutil.copy(self.capture, os.path.join(folder, "emberfog-capture.exe"))
        shutil.copy(os.path.join(self.bin, "ffmpeg.exe"), os.path.join(folder, "ffmpeg.exe"))
        env = dict(os.environ, WINEDEBUG="-all")
        run = subprocess.run(self.wine + [os.path.join(folder, "emberfog-capture.exe"), "--quiet", "--data",
                                          self.run_dir, "--video", "v.mp4", "--stop-frame", "10"],
                             cwd=self.root, env=env, capture_output=True, text=True, timeout=300)
        self.expect(case, run.returncode == 0 and os.path.exists(os.path.join(self.root, "v.mp4")),
                    f"exit {run.returncode}: {run.stderr.strip()}")

    def ffmpeg_gives_up(self):
        case = "ffmpeg giving up"
        folder = os.path.join(self.root, "gives up")
        os.makedirs(folder)
        run = self.run(folder, ["--video", "v.mp4", "--stop-frame", "10"],
                       {"WINEPATH": windows_path(self.bin), "EMBERFOG_STAND_IN": "fail"})
        self.expect(case, run.returncode == 1, f"exit {run.returncode}")
        said = "ffmpeg stopped taking frames; its messages are in " + windows_path(folder) + "\\emberfog-capture-ffmpeg-"
        self.expect(case, said in run.stderr, f"said {run.stderr.strip()!r}")
        logs = [name for name in os.listdir(folder) if name.startswith("emberfog-capture-ffmpeg-")]
        self.expect(case, len(logs) == 1 and "stand-in ffmpeg gives up" in
                    open(os.path.join(folder, logs[0]), errors="replace").read(), f"logs kept: {logs}")
        self.expect(case, not leftovers(folder, logs), f"left behind: {leftovers(folder, logs)}")

    def given_up(self, case, mode, arguments, said, kept):
        """A stand-in ffmpeg in `mode` is given up on: the one line, its log kept (holding
        `kept`, when not None) and named, nothing else left, no stand-in still running."""
        folder = os.path.join(self.root, case)
        os.makedirs(folder)
        run = self.run(folder, ["--video", "v.mp4", "--stop-frame", "20"] + arguments,
                       {"WINEPATH": windows_path(self.bin), "EMBERFOG_STAND_IN": mode})
        self.expect(case, run.returncode == 1, f"exit {run.returncode}")
        said = f"emberfog-capture: ffmpeg {said}; its messages are in {windows_path(folder)}\\emberfog-capture-ffmpeg-"
        self.expect(case, run.stderr.startswith(said) and run.stderr.count("\n") == 1, f"said {run.stderr.strip()!r}")
        logs = [name for name in os.listdir(folder) if name.startswith("emberfog-capture-ffmpeg-")]
        self.expect(case, len(logs) == 1 and (kept is None or kept in
                    open(os.path.join(folder, logs[0]), errors="replace").read()), f"logs kept: {logs}")
        self.expect(case, not leftovers(folder, logs), f"left behind: {leftovers(folder, logs)}")
        time.sleep(1)
        self.expect(case, not stand_ins_running(), f"ffmpeg still runs: {stand_ins_running()}")

    def ctrl_c(self):
        # In a terminal, as a person presses it; ffmpeg reads slowly, so the capture
        # waits on its pipe.
        case = "Ctrl+C"
        folder = os.path.join(self.root, "interrupted")
        os.makedirs(folder)
        wine = " ".join(shlex.quote(part) for part in self.wine)
        command = (f"cd {shlex.quote(folder)} && WINEDEBUG=-all WINEPATH={shlex.quote(windows_path(self.bin))} "
                   f"EMBERFOG_STAND_IN=slow {wine} {shlex.quote(self.capture)} --quiet "
                   f"--data {shlex.quote(self.run_dir)} --video v.mp4 --wav music.wav --log console.txt; echo ENDED $?")
        subprocess.run(["tmux", "kill-session", "-t", TMUX_SESSION], capture_output=True)
        subprocess.run(["tmux", "new-session", "-d", "-s", TMUX_SESSION, "-x", "120", "-y", "20",
                        "bash", "--norc", "-c", command + "; sleep 600"], check=True)
        pane = ""
        try:
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and not self.pictures_growing(folder):
                time.sleep(0.2)
            self.expect(case, self.pictures_growing(folder), "ffmpeg never began")
            subprocess.run(["tmux", "send-keys", "-t", TMUX_SESSION, "C-c"], check=True)
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and "ENDED" not in pane:
                time.sleep(0.2)
                pane = subprocess.run(["tmux", "capture-pane", "-t", TMUX_SESSION, "-p"],
                                      capture_output=True, text=True).stdout
        finally:
            subprocess.run(["tmux", "kill-session", "-t", TMUX_SESSION], capture_output=True)
        # Ended as Windows' own handler ends a process: STATUS_CONTROL_C_EXIT, of which
        # Wine passes on the low byte.
        self.expect(case, "ENDED 58" in pane, f"the capture did not end with STATUS_CONTROL_C_EXIT:\n{pane}")
        time.sleep(1)
        self.expect(case, not stand_ins_running(), f"ffmpeg still runs: {stand_ins_running()}")
        # What was recorded so far is kept whole: the WAV's sizes say its length.
        kept = ["music.wav", "console.txt"]
        self.expect(case, not leftovers(folder, kept), f"left behind: {leftovers(folder, kept)}")
        wav = open(os.path.join(folder, "music.wav"), "rb").read() if os.path.exists(os.path.join(folder, "music.wav")) else b""
        self.expect(case, len(wav) > 44 and int.from_bytes(wav[4:8], "little") == len(wav) - 8 and
                    int.from_bytes(wav[40:44], "little") == len(wav) - 44, f"a WAV of {len(wav)} bytes, sizes "
                    f"{int.from_bytes(wav[4:8], 'little')} and {int.from_bytes(wav[40:44], 'little')}")
        self.expect(case, os.path.exists(os.path.join(folder, "console.txt")), "no console log")

    @staticmethod
    def pictures_growing(folder):
        for name in os.listdir(folder):
            pictures = os.path.join(folder, name, "pictures.mkv")
            if name.startswith(".emberfog-capture-") and os.path.exists(pictures):
                return os.path.getsize(pictures) > 0
        return False


def main(wine_command, capture, stand_in, run_dir):
    wine = [part for part in wine_command.split(";") if part]
    with tempfile.TemporaryDirectory(prefix="emberfog-windows-video-") as root:
        cases = Cases(wine, capture, run_dir, root)
        os.makedirs(cases.bin)
        shutil.copy(stand_in, os.path.join(cases.bin, "ffmpeg.exe"))
        cases.whole_video()
        cases.no_ffmpeg_on_path()
        cases.ffmpeg_gives_up()
        cases.ffmpeg_beside_the_program()
        # case, the stand-in's mode, more arguments, what the line says of ffmpeg, its log
        for given_up in [
            ("an ffmpeg that never reads", "stuck", [], "took no frame for 5 s and was stopped",
             "stand-in ffmpeg is stuck"),
            ("an ffmpeg that stops reading", "stall", [], "took no frame for 5 s and was stopped",
             "stand-in ffmpeg is stuck"),
            ("an ffmpeg that never ends", "endless", ["--max-time", "3"],
             "did not end within 3 s (--max-time) and was stopped while encoding the frames",
             "stand-in ffmpeg is stuck"),
            ("an ffmpeg that makes no video", "nothing", [], "ended well but made no video", None),
        ]:
            cases.given_up(*given_up)
        cases.ctrl_c()
    for problem in cases.problems:
        print(problem)
    if cases.problems:
        return 1
    print("the video's frames and music reached ffmpeg; PATH only; a failing ffmpeg's log kept; Ctrl+C undid all")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
