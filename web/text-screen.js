// The PC's text screen, 80 x 25 characters of a console font in light grey on black,
// as the console's text arrives: line ends, carriage returns, and the two escape codes
// the console writes (cursor home, clear screen).
const kColumns = 80;
const kRows = 25;
const kGlyphWidth = 8;
const kGlyphHeight = 16;
const kForeground = [0xaa, 0xaa, 0xaa];  // VGA colour 7

export class TextScreen {
  constructor(canvas, font) {
    this.canvas = canvas;
    this.font = font;  // 256 glyphs, 16 bytes each
    this.context = canvas.getContext('2d');
    this.image = this.context.createImageData(kColumns * kGlyphWidth, kRows * kGlyphHeight);
    this.clear();
  }

  clear() {
    this.cells = Array.from({ length: kRows }, () => new Uint8Array(kColumns).fill(32));
    this.row = 0;
    this.column = 0;
    this.escape = null;
    this.dirty = true;
  }

  // The screen's text, a line a row, without trailing blanks.
  lines() {
    return this.cells.map((row) => String.fromCharCode(...row).replace(/ +$/, ''));
  }

  write(bytes) {
    for (const byte of bytes) this.put(byte);
    this.dirty = true;
  }

  put(byte) {
    if (this.escape !== null) {
      this.escape += String.fromCharCode(byte);
      if (/^\[[0-9;]*[A-Za-z]$/.test(this.escape)) this.runEscape(this.escape);
      if (this.escape.length > 16 || /[A-Za-z]$/.test(this.escape)) this.escape = null;
      return;
    }
    switch (byte) {
      case 0x1b: this.escape = ''; return;
      case 0x0a: this.newLine(); return;
      case 0x0d: this.column = 0; return;
      default:
        if (this.column >= kColumns) this.newLine();
        this.cells[this.row][this.column++] = byte;
    }
  }

  runEscape(sequence) {
    if (sequence === '[H') {
      this.row = 0;
      this.column = 0;
    } else if (sequence === '[2J') {
      for (const row of this.cells) row.fill(32);
    }
  }

  newLine() {
    this.column = 0;
    if (++this.row < kRows) return;
    this.cells.shift();
    this.cells.push(new Uint8Array(kColumns).fill(32));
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
        const glyph = this.cells[r][c] * kGlyphHeight;
        const cursorHere = cursorOn && r === this.row && c === this.column;
        for (let y = 0; y < kGlyphHeight; ++y) {
          let bits = this.font[glyph + y];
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
