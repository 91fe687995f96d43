#!/usr/bin/env python3
"""The intro captured by the Windows emberfog-capture.exe under Wine: its frames against
the golden table and, when a Linux build is named, every frame's hashes, the WAV and the
console log against the Linux capture's, byte for byte."""

import argparse
import os
import struct
import subprocess
import sys
import tempfile


def capture(command, data, folder, name):
    outputs = [f"{name}-hashes.txt", f"{name}.wav", f"{name}-console.txt"]
    run = subprocess.run(command + ["--quiet", "--data", data, "--hashes", outputs[0],
                                    "--wav", outputs[1], "--log", outputs[2]],
                         cwd=folder, capture_output=True, timeout=1100)
    if run.returncode != 0:
        sys.exit(f"{name} capture: exit {run.returncode}\n{run.stderr.decode(errors='replace')}")
    return [open(os.path.join(folder, o), "rb").read() for o in outputs]


def golden_mismatches(hashes, golden_path):
    recorded = {}
    for line in hashes.decode().splitlines():
        fields = line.split()
        if fields and fields[0] != "audio":
            recorded[int(fields[0])] = fields[2:4]
    problems, checked = [], 0
    for line in open(golden_path):
        if not line.strip() or line.startswith("#"):
            continue
        frame, screen, dac = line.split()[:3]
        checked += 1
        if recorded.get(int(frame)) != [screen, dac]:
            problems.append(f"frame {frame}: {recorded.get(int(frame))}, golden {screen} {dac}")
    if checked == 0:
        problems.append("the golden table is empty")
    return problems


def largest_sample_difference(a, b):
    """16-bit samples after the 44-byte header; None when the lengths differ."""
    if len(a) != len(b):
        return None
    count = (len(a) - 44) // 2
    left = struct.unpack_from(f"<{count}h", a, 44)
    right = struct.unpack_from(f"<{count}h", b, 44)
    return max((abs(x - y) for x, y in zip(left, right)), default=0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True, help="the emulator command, ;-separated")
    parser.add_argument("--capture", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--golden", required=True)
    parser.add_argument("--linux-build", default="")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="emberfog-windows-capture-") as folder:
        wine = [part for part in args.wine.split(";") if part]
        windows = capture(wine + [args.capture], args.data, folder, "windows")
        problems = golden_mismatches(windows[0], args.golden)
        if args.linux_build:
            linux_build = args.linux_build
            linux = capture([os.path.join(linux_build, "run", "emberfog-capture")],
                            os.path.join(linux_build, "run"), folder, "linux")
            if windows[0] != linux[0]:
                problems.append("the frames' and the audio's hashes differ from Linux")
            if windows[1] != linux[1]:
                difference = largest_sample_difference(windows[1], linux[1])
                problems.append("the WAV differs from Linux: " +
                                ("another length" if difference is None else f"up to {difference} LSB"))
            if windows[2] != linux[2]:
                problems.append("the console log differs from Linux")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("the Windows capture matches" + (" the Linux capture" if args.linux_build else " the golden table"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
