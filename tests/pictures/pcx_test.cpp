// The PCX decoder, on images laid into a frame buffer as the picture file's reads do.
#include <gtest/gtest.h>

#include <vector>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "pcx_encode.h"
#include "pictures/pcx.h"
#include "tests/support/test_pictures.h"

namespace {

constexpr uint8_t kUntouched = 0xAB;

class Decoder : public ::testing::Test {
 protected:
  void SetUp() override {
    source = AllocateFrameBuffer(kFrameBufferParagraphs);
    destination = AllocateFrameBuffer(kFrameBufferParagraphs);
    std::fill_n(FrameBytes(destination), kBlockBytes, kUntouched);
  }
  void TearDown() override {
    FreeFrameBuffer(source);
    FreeFrameBuffer(destination);
  }

  // Lays a header for `lines` lines of 320 bytes, then `data`, then a palette of
  // entries (i, i, i) at the end of `length` bytes.
  uint16_t Lay(const std::vector<uint8_t>& data, int lines, uint16_t length) {
    uint8_t* s = FrameBytes(source);
    std::fill_n(s, kBlockBytes, 0);
    s[10] = uint8_t(lines - 1);  // Ymax; Ymin is 0
    s[66] = 320 & 0xFF;
    s[67] = 320 >> 8;
    std::copy(data.begin(), data.end(), s + 128);
    for (int i = 0; i < 768; ++i) s[length - 768 + i] = uint8_t(i / 3);
    return length;
  }

  int CountWritten() const {
    const uint8_t* d = FrameBytes(destination);
    return int(kBlockBytes) - int(std::count(d, d + kBlockBytes, kUntouched));
  }

  FrameBuffer source = 0, destination = 0;
};

// Runs of 63, then 5, per line: exactly 320 bytes a line.
std::vector<uint8_t> FullLines(int lines, uint8_t value) {
  std::vector<uint8_t> data;
  for (int y = 0; y < lines; ++y) {
    for (int i = 0; i < 5; ++i) data.insert(data.end(), {0xFF, value});
    data.insert(data.end(), {0xC5, value});
  }
  return data;
}

TEST_F(Decoder, AFullImageFillsExactlyTheImage) {
  const std::vector<uint8_t> data = FullLines(200, 9);
  DecodePcx(source, destination, Lay(data, 200, uint16_t(128 + data.size() + 769)));
  const uint8_t* d = FrameBytes(destination);
  EXPECT_EQ(std::count(d, d + kScreenBytes, 9), int(kScreenBytes));
  EXPECT_EQ(CountWritten(), int(kScreenBytes));
  EXPECT_EQ(PicturePalette[767], 255);
}

TEST_F(Decoder, AShorterImageLeavesTheRestAlone) {
  const std::vector<uint8_t> data = FullLines(10, 4);
  DecodePcx(source, destination, Lay(data, 10, 20000));
  EXPECT_EQ(CountWritten(), 3200);
}

TEST_F(Decoder, AnEmptyRunTakesItsValueByteAndWritesNothing) {
  // C0h 55h, then a literal 07h: the 07h lands at offset 0.
  std::vector<uint8_t> data = {0xC0, 0x55, 0x07};
  DecodePcx(source, destination, Lay(data, 1, 20000));
  const uint8_t* d = FrameBytes(destination);
  EXPECT_EQ(d[0], 7);
  EXPECT_EQ(std::count(d, d + kBlockBytes, 0x55), 0);
}

TEST_F(Decoder, RunsAreWrittenWholeAcrossLineEndsAndTheImageEnd) {
  // Line 199 overruns its end by 5 bytes, so line 200 reaches offset 64,000 with 315
  // of its bytes; its next run is written whole, to offset 64,062, and decoding stops.
  std::vector<uint8_t> data = FullLines(198, 1);
  for (int i = 0; i < 5; ++i) data.insert(data.end(), {0xFF, 1});
  data.insert(data.end(), {0xCA, 1});
  for (int i = 0; i < 6; ++i) data.insert(data.end(), {0xFF, 2});
  data.insert(data.end(), {0xFF, 3});  // never reached
  DecodePcx(source, destination, Lay(data, 200, 30000));
  const uint8_t* d = FrameBytes(destination);
  EXPECT_EQ(d[64062], 2);
  EXPECT_EQ(d[64063], kUntouched);
  EXPECT_EQ(std::count(d, d + kBlockBytes, 3), 0);

  // A run across a line's end: the next line starts right behind it.
  std::vector<uint8_t> crossing;
  for (int i = 0; i < 5; ++i) crossing.insert(crossing.end(), {0xFF, 5});
  crossing.insert(crossing.end(), {0xC7, 5, 0x06});  // 315 + 7 = 322 bytes, then a 6
  DecodePcx(source, destination, Lay(crossing, 2, 20000));
  EXPECT_EQ(d[321], 5);
  EXPECT_EQ(d[322], 6);
}

TEST_F(Decoder, ThePaletteComesFromTheGivenLength) {
  const std::vector<uint8_t> data = FullLines(200, 9);
  const uint16_t length = Lay(data, 200, uint16_t(128 + data.size() + 800));  // with padding
  DecodePcx(source, destination, uint16_t(length - 3));                       // one entry too early
  EXPECT_EQ(PicturePalette[765], 254);
  const uint8_t* d = FrameBytes(destination);
  EXPECT_EQ(std::count(d, d + kScreenBytes, 9), int(kScreenBytes)) << "pixels as before";
}

TEST_F(Decoder, DataThatNeverEndsALineStopsAtThePalette) {
  // Nothing but empty runs: as written, the decoder would read round the block
  // forever. It stops where the palette begins and reads nothing outside the block.
  uint8_t* s = FrameBytes(source);
  std::fill_n(s, kBlockBytes, 0xC0);
  s[10] = 199;
  s[66] = 320 & 0xFF;
  s[67] = 320 >> 8;
  DecodePcx(source, destination, 24955);
  EXPECT_EQ(CountWritten(), 0);
}

TEST_F(Decoder, MatchesThePictureGeneratorsEncoder) {
  const TestImage image = StripedPictures()[2];
  const std::vector<uint8_t> bytes = EncodePcx(image, EncodeLines(image), 21537);
  std::copy(bytes.begin(), bytes.end(), FrameBytes(source));
  DecodePcx(source, destination, uint16_t(bytes.size()));
  EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), FrameBytes(destination)));
  EXPECT_TRUE(std::equal(image.palette.begin(), image.palette.end(), PicturePalette));
}

}  // namespace
