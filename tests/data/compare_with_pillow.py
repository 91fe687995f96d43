#!/usr/bin/python3
"""Decodes each picture of the data file with Pillow, a decoder we did not write,
and compares its pixels and palette with what the intro's decoder made of it."""
import io
import re
import subprocess
import sys
import tempfile

from PIL import Image


def picture_lengths(header):
    """Each picture's stored length, in file order, from the intro's own header."""
    with open(header) as text:
        return [int(n) for n in re.findall(r"^constexpr uint16_t k\w+PictureLength = (\d+);$", text.read(), re.M)]


def main():
    dump_tool, data_file, lengths_header = sys.argv[1], sys.argv[2], sys.argv[3]
    lengths = picture_lengths(lengths_header)
    if len(lengths) != 5:
        print(f"cannot read the five picture lengths from {lengths_header}")
        return 1
    data = open(data_file, "rb").read()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([dump_tool, data_file, folder], check=True)
        offset = 0
        for number, length in enumerate(lengths, start=1):
            image = Image.open(io.BytesIO(data[offset:offset + length]))
            offset += length
            ours_pixels = open(f"{folder}/picture{number}.pixels", "rb").read()
            ours_palette = open(f"{folder}/picture{number}.palette", "rb").read()
            if image.format != "PCX" or image.mode != "P" or image.size != (320, 200):
                failures.append(f"picture {number}: Pillow reads {image.format} {image.mode} {image.size}")
                continue
            theirs_pixels = image.tobytes()
            if theirs_pixels != ours_pixels:
                first = next(i for i in range(64000) if theirs_pixels[i] != ours_pixels[i])
                failures.append(f"picture {number}: pixels differ first at offset {first} "
                                f"(Pillow {theirs_pixels[first]}, ours {ours_pixels[first]})")
            theirs_palette = bytes(image.getpalette()[:768])
            if theirs_palette != ours_palette:
                failures.append(f"picture {number}: palettes differ")
    for failure in failures:
        print(failure)
    print("all five pictures agree" if not failures else f"{len(failures)} disagreements")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
