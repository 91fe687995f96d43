#!/usr/bin/env python3
"""Makes the text screen's font from PSF console fonts (version 1 or 2, gzipped or
not) with Unicode tables: an 8 x 16 glyph for every character the PC's text screen
can show, its code page 437 set, so that the console's text (written as those
characters) draws one glyph a cell.

usage: make-font.py OUTPUT FONT [FONT...]

Each character is taken from the first font that has it. The output is one entry a
character: its code point (32 bits, little-endian), then 16 bytes, a row each."""
import gzip
import struct
import sys

WIDTH, HEIGHT = 8, 16

# Code page 437: the glyphs of 00h to 1Fh and of 7Fh, then plain ASCII, then 80h to FFh.
CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CODE_PAGE_437 = (CONTROL_GLYPHS + "".join(map(chr, range(0x20, 0x7F))) + "⌂" +
                 bytes(range(0x80, 0x100)).decode("cp437"))
# Fonts that have no pointer triangle have the triangle of the same shape.
SAME_SHAPE = {"►": "▶", "◄": "◀"}


def read_psf(data):
    """Returns (glyph bytes, bytes per glyph, {code point: glyph index}, width, height)."""
    if data[:2] == b"\x36\x04":
        mode, size = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = data[4:4 + count * size]
        table = {}
        if mode & 2:  # per glyph, UCS-2 values up to FFFF; sequences after FFFE
            pos, index, in_sequence = 4 + count * size, 0, False
            while index < count and pos + 1 < len(data):
                value = struct.unpack_from("<H", data, pos)[0]
                pos += 2
                if value == 0xFFFF:
                    index, in_sequence = index + 1, False
                elif value == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    table.setdefault(value, index)
        else:
            table = {i: i for i in range(count)}
        return glyphs, size, table, 8, size
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572:
        raise SystemExit("not a PSF font")
    glyphs = data[header:header + count * size]
    table = {}
    if flags & 1:  # a Unicode table in UTF-8, one run per glyph ended by FF, sequences after FE
        pos, index = header + count * size, 0
        while index < count and pos < len(data):
            end = data.index(b"\xff", pos)
            for ch in data[pos:end].split(b"\xfe")[0].decode("utf-8", "ignore"):
                table.setdefault(ord(ch), index)
            pos, index = end + 1, index + 1
    else:
        table = {i: i for i in range(count)}
    return glyphs, size, table, width, height


def load(path):
    raw = open(path, "rb").read()
    if raw[:2] == b"\x1f\x8b":
        raw = gzip.decompress(raw)
    glyphs, size, table, width, height = read_psf(raw)
    if width != WIDTH or height != HEIGHT:
        raise SystemExit(f"{path}: {width}x{height} glyphs, the text screen needs 8x16")
    return glyphs, size, table


def glyph_of(character, fonts):
    for glyphs, size, table in fonts:
        for name in (character, SAME_SHAPE.get(character)):
            if name is not None and ord(name) in table:
                index = table[ord(name)]
                return glyphs[index * size:index * size + HEIGHT]
    return None


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    target, fonts = sys.argv[1], [load(path) for path in sys.argv[2:]]
    out = bytearray()
    missing = []
    for character in dict.fromkeys(CODE_PAGE_437):
        glyph = glyph_of(character, fonts)
        if glyph is None:
            missing.append(character)
        else:
            out += struct.pack("<I", ord(character)) + glyph
    if missing:
        raise SystemExit(f"no glyph in {', '.join(sys.argv[2:])} for: {''.join(missing)}")
    open(target, "wb").write(bytes(out))


if __name__ == "__main__":
    main()
