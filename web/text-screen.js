// The PC's text screen, 80 x 25 characters of a console font in light grey on black,
// as the console's text arrives: line ends, carriage returns, and the two escape codes
// the console writes (cursor home, clear screen). The text comes in UTF-8, each of the
// PC's characters as its code page 437 glyph (a control key echoed shows as "♪" or
// "←"): one character a cell, drawn from the font's glyph for it.
const kColumns = 80;
const kRows = 25;
const kGlyphWidth = 8;
const kGlyphHeight = 16;
const kForeground = [0xaa, 0xaa, 0xaa];  // VGA colour 7

const kBlank = 32;

// The font's glyphs by code point: entries of a 32-bit little-endian code point and
// 16 bytes, a row each.
function glyphsByCodePoint(font) {
  const glyphs = new Map();
  const view = new DataView(font.buffer, font.byteOffset, font.byteLength);
  for (let at = 0; at + 4 + kGlyphHeight <= font.length; at += 4 + kGlyphHeight) {
    glyphs.set(view.getUint32(at, true), font.subarray(at + 4, at + 4 + kGlyphHeight));
  }
  return glyphs;
}

export class TextScreen {
  constructor(canvas, font) {
    this.canvas = canvas;
    this.glyphs = glyphsByCodePoint(font);
    this.noGlyph = new Uint8Array(kGlyphHeight);
    this.decoder = new TextDecoder();
    this.context = canvas.getContext('2d');
    this.image = this.context.createImageData(kColumns * kGlyphWidth, kRows * kGlyphHeight);
    this.clear();
  }

  clear() {
    this.cells = Array.from({ length: kRows }, () => new Uint32Array(kColumns).fill(kBlank));
    this.row = 0;
    this.column = 0;
    this.escape = null;
    this.dirty = true;
  }

  // The screen's text, a line a row, without trailing blanks.
  lines() {
    return this.cells.map((row) => String.fromCodePoint(...row).replace(/ +$/, ''));
  }

  // A character cut between two writes is put together by the decoder.
  write(bytes) {
    for (const character of this.decoder.decode(bytes, { stream: true })) {
      this.put(character.codePointAt(0));
    }
    this.dirty = true;
  }

  put(codePoint) {
    if (this.escape !== null) {
      this.escape += String.fromCodePoint(codePoint);
      if (/^\[[0-9;]*[A-Za-z]$/.test(this.escape)) this.runEscape(this.escape);
      if (this.escape.length > 16 || /[A-Za-z]$/.test(this.escape)) this.escape = null;
      return;
    }
    switch (codePoint) {
      case 0x1b: this.escape = ''; return;
      case 0x0a: this.newLine(); return;
      case 0x0d: this.column = 0; return;
      default:
        if (this.column >= kColumns) this.newLine();
        this.cells[this.row][this.column++] = codePoint;
    }
  }

  runEscape(sequence) {
    if (sequence === '[H') {
      this.row = 0;
      this.column = 0;
    } else if (sequence === '[2J') {
      for (const row of this.cells) row.fill(kBlank);
    }
  }

  newLine() {
    this.column = 0;
    if (++this.row < kRows) return;
    this.cells.shift();
    this.cells.push(new Uint32Array(kColumns).fill(kBlank));
    this.row = kRows - 1;
  }

  // Draws the screen when it changed, with the blinking underline cursor of the PC.
  draw(now) {
    const cursorOn = Math.floor(now / 267) % 2 === 0;
    if (!this.dirty && cursorOn === this.cursorOn) return;
    this.dirty = false;
    this.cursorOn = cursorOn;
    const pixels = this.image.data;
    const stride = kColumns * kGlyphWidth * 4;
    for (let r = 0; r < kRows; ++r) {
      for (let c = 0; c < kColumns; ++c) {
        const glyph = this.glyphs.get(this.cells[r][c]) ?? this.noGlyph;
        const cursorHere = cursorOn && r === this.row && c === this.column;
        for (let y = 0; y < kGlyphHeight; ++y) {
          let bits = glyph[y];
          if (cursorHere && y >= 14) bits = 0xff;
          let at = (r * kGlyphHeight + y) * stride + c * kGlyphWidth * 4;
          for (let x = 0; x < kGlyphWidth; ++x, at += 4) {
            const on = (bits & (0x80 >> x)) !== 0;
            pixels[at] = on ? kForeground[0] : 0;
            pixels[at + 1] = on ? kForeground[1] : 0;
            pixels[at + 2] = on ? kForeground[2] : 0;
            pixels[at + 3] = 255;
          }
        }
      }
    }
    this.context.putImageData(this.image, 0, 0);
  }
}
