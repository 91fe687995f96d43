#!/usr/bin/env python3
"""Turns a PSF console font (version 1 or 2, gzipped or not) into the text screen's
font: 256 glyphs of 8 x 16 pixels, one byte a row, for the Latin-1 code points.
Code points the font has no glyph for are left blank."""
import gzip
import struct
import sys

WIDTH, HEIGHT = 8, 16


def read_psf(data):
    """Returns (glyph bytes, bytes per glyph, {code point: glyph index})."""
    if data[:2] == b"\x36\x04":
        mode, size = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = data[4:4 + count * size]
        table = {}
        if mode & 2:  # a Unicode table: per glyph, UCS-2 values up to FFFF
            pos, index = 4 + count * size, 0
            while index < count and pos + 1 < len(data):
                value = struct.unpack_from("<H", data, pos)[0]
                pos += 2
                if value == 0xFFFF:
                    index += 1
                elif value != 0xFFFE:
                    table.setdefault(value, index)
        else:
            table = {i: i for i in range(count)}
        return glyphs, size, table, 8, size
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572:
        raise SystemExit("not a PSF font")
    glyphs = data[header:header + count * size]
    table = {}
    if flags & 1:  # a Unicode table in UTF-8, one run per glyph ended by FF
        pos, index = header + count * size, 0
        while index < count and pos < len(data):
            end = data.index(b"\xff", pos)
            for chunk in data[pos:end].split(b"\xfe")[0:1]:
                for ch in chunk.decode("utf-8", "ignore"):
                    table.setdefault(ord(ch), index)
            pos, index = end + 1, index + 1
    else:
        table = {i: i for i in range(count)}
    return glyphs, size, table, width, height


def main():
    source, target = sys.argv[1], sys.argv[2]
    raw = open(source, "rb").read()
    if raw[:2] == b"\x1f\x8b":
        raw = gzip.decompress(raw)
    glyphs, size, table, width, height = read_psf(raw)
    if width != WIDTH or height != HEIGHT:
        raise SystemExit(f"{source}: {width}x{height} glyphs, the text screen needs 8x16")
    out = bytearray(256 * HEIGHT)
    for code in range(256):
        index = table.get(code)
        if index is not None:
            out[code * HEIGHT:(code + 1) * HEIGHT] = glyphs[index * size:index * size + HEIGHT]
    open(target, "wb").write(bytes(out))


if __name__ == "__main__":
    main()
