// The title picture as the opening shows it once faded in, for the start card: the
// data file's first image, a 256-colour PCX whose length the build takes from the
// intro's own table, decoded as the intro decodes it, in the colours of the 6-bit DAC
// expanded to 8 bits as the capture does. Its bottom row stays black: the opening's
// copy to the screen leaves it out.
const kOpeningPictureLength = @EMBERFOG_OPENING_PICTURE_LENGTH@;
const kWidth = 320;
const kHeight = 200;
const kHeaderBytes = 128;
const kPaletteBytes = 768;
const kRunMarker = 0xc0;

// RGBA pixels of the picture, or null when the file is too short to hold it.
export function titlePicture(dataFile) {
  if (dataFile === null || dataFile.length < kOpeningPictureLength) return null;
  const pcx = dataFile.subarray(0, kOpeningPictureLength);
  const word = (at) => pcx[at] | (pcx[at + 1] << 8);
  const bytesPerLine = word(66);
  const lines = (word(10) - word(6) + 1) & 0xff;
  const dataEnd = kOpeningPictureLength - kPaletteBytes;
  // A run may go on past its line and past the screen, as the intro's decoder allows.
  const indices = new Uint8Array(kWidth * kHeight + 64);
  let from = kHeaderBytes;
  let to = 0;
  decode: for (let line = 0; line < lines; ++line) {
    for (let lineBytes = 0; lineBytes < bytesPerLine;) {
      if (from >= dataEnd || to > kWidth * kHeight) break decode;
      const code = pcx[from++];
      if ((code & kRunMarker) === kRunMarker) {
        if (from >= dataEnd) break decode;
        const count = code & 0x3f;
        indices.fill(pcx[from++], to, to + count);
        to += count;
        lineBytes += count;
      } else {
        indices[to++] = code;
        lineBytes += 1;
      }
    }
  }
  const palette = pcx.subarray(dataEnd);
  const rgba = new Uint8ClampedArray(kWidth * kHeight * 4);
  for (let p = 0; p < kWidth * (kHeight - 1); ++p) {
    for (let c = 0; c < 3; ++c) {
      const dac = palette[indices[p] * 3 + c] >> 2;
      rgba[p * 4 + c] = (dac << 2) | (dac >> 4);
    }
  }
  for (let p = 0; p < kWidth * kHeight; ++p) rgba[p * 4 + 3] = 255;
  return rgba;
}
