// The generated picture file, decoded by the intro's own decoder: each picture's
// stored form, and what the scene that shows it needs of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "decoded_data_file.h"
#include "pictures/data_file.h"

namespace {

constexpr int kWidth = 320;
constexpr int kImage = 64000;
constexpr size_t kMarkerFromEnd = 769;

const std::vector<uint8_t>& File() {
  static const std::vector<uint8_t> file = ReadDataFile(EMBERFOG_DATA_FILE_PATH);
  return file;
}

const std::vector<DecodedPicture>& Pictures() {
  static const std::vector<DecodedPicture> pictures = DecodeDataFile(File());
  return pictures;
}

uint16_t Word(const std::vector<uint8_t>& bytes, size_t offset) {
  return uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

class DataFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(File().size(), kDataFileLength) << EMBERFOG_DATA_FILE_PATH; }
  void SetUp() override { ASSERT_EQ(File().size(), kDataFileLength); }
  static const uint8_t* Pixels(int picture) { return Pictures()[picture - 1].block.data(); }
};

TEST_F(DataFile, EachPictureHasItsLengthAHeaderOf320By200AndItsPaletteAtTheEnd) {
  const size_t lengths[] = {kOpeningPictureLength, kBandsPictureLength, kMeltPictureLength, kOverlayPictureLength,
                            kSourcePictureLength};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("picture " + std::to_string(i + 1));
    const DecodedPicture& picture = Pictures()[i];
    ASSERT_EQ(picture.stored.size(), lengths[i]);
    const std::vector<uint8_t>& s = picture.stored;
    EXPECT_EQ(s[0], 0x0A);  // ZSoft
    EXPECT_EQ(s[1], 5);     // 256-colour version
    EXPECT_EQ(s[2], 1);     // run-length encoded
    EXPECT_EQ(s[3], 8);     // bits per pixel
    EXPECT_EQ(Word(s, 4), 0);
    EXPECT_EQ(Word(s, 6), 0);
    EXPECT_EQ(Word(s, 8), 319);
    EXPECT_EQ(Word(s, 10), 199);
    EXPECT_EQ(s[65], 1);  // planes
    EXPECT_EQ(Word(s, 66), 320);
    EXPECT_EQ(s[s.size() - kMarkerFromEnd], 0x0C);
    EXPECT_TRUE(std::equal(picture.palette.begin(), picture.palette.end(), s.end() - 768));
  }
}

// Every run ends within its line and the lines end before the padding, so the
// decoder fills exactly the 64,000 image bytes and never reads the palette.
TEST_F(DataFile, LinesAreCompleteBeforeThePaddingAndRunsStayInTheirLines) {
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("picture " + std::to_string(i + 1));
    const std::vector<uint8_t>& s = Pictures()[i].stored;
    size_t from = 128;
    for (int line = 0; line < 200; ++line) {
      int filled = 0;
      while (filled < kWidth) {
        ASSERT_LT(from, s.size() - kMarkerFromEnd) << "line " << line << " runs into the palette";
        const uint8_t code = s[from++];
        const int count = code >= 0xC0 ? (++from, code & 0x3F) : 1;
        filled += count;
        ASSERT_LE(filled, kWidth) << "a run crosses the end of line " << line;
      }
    }
    const std::vector<uint8_t>& block = Pictures()[i].block;
    EXPECT_TRUE(std::all_of(block.begin() + kImage, block.end(), [](uint8_t v) { return v == kUntouched; }))
        << "the decoder wrote behind the image";
  }
}

// The opening fades in by clamping every component to a rising level: the colours
// that are still rising after level 180 must be the title's, in its rows.
TEST_F(DataFile, OpeningKeepsItsBrightestColoursForTheTitle) {
  const uint8_t* pixels = Pixels(1);
  const auto& palette = Pictures()[0].palette;
  int bright = 0, brightInTitle = 0;
  for (int i = 0; i < kImage - kWidth; ++i) {
    const uint8_t* c = &palette[3 * pixels[i]];
    if (std::max({c[0], c[1], c[2]}) <= 180) continue;
    ++bright;
    const int row = i / kWidth;
    if (row >= 20 && row < 80) ++brightInTitle;
  }
  EXPECT_GT(brightInTitle, 2000);
  EXPECT_GE(brightInTitle * 20, bright * 19) << "bright colours outside the title rows";
}

// Only entries 191 to 255 are uploaded, and only the two bands are laid over the
// cloud: the top one as it stands after the move by 962 bytes (rows 0 to 3 cleared),
// the bottom one from row 148.
TEST_F(DataFile, BandsUseOnlyTheUploadedColoursAndOnlyWhereTheBandsShow) {
  const uint8_t* pixels = Pixels(2);
  int top = 0, bottom = 0, stray = 0, foreign = 0;
  for (int i = 0; i < kImage; ++i) {
    if (pixels[i] == 0) continue;
    if (pixels[i] < 191) ++foreign;
    if (i >= 962 + 1280 && i <= 16961 && i != 16000 && i != 16001) {
      ++top;
    } else if (i >= 47362 && i <= 63361) {
      ++bottom;
    } else {
      ++stray;
    }
  }
  EXPECT_EQ(foreign, 0);
  EXPECT_EQ(stray, 0);
  EXPECT_GT(top, 1000);
  EXPECT_GT(bottom, 1000);
}

// 128 to 240 let the disk show, 0 covers it in black, 241 to 255 in the picture's
// own colours; 1 to 127 would cover it in the rainbow. The disk (rows 13 to 187,
// columns 56 to 264) must mostly show, and the picture lands one pixel to the left.
TEST_F(DataFile, MeltOverlayLetsTheDiskShowAndUsesNoRainbowColours) {
  const uint8_t* pixels = Pixels(3);
  EXPECT_EQ(std::count_if(pixels, pixels + kImage, [](uint8_t v) { return v >= 1 && v < 128; }), 0);
  int disk = 0, shown = 0, own = 0;
  for (int y = 13; y <= 187; ++y) {
    for (int x = 56; x <= 264; ++x) {
      const double nx = (x - 160) / 104.5, ny = (y - 100) / 87.5;
      if (nx * nx + ny * ny > 1) continue;
      ++disk;
      const uint8_t v = pixels[y * kWidth + x + 1];
      shown += v >= 128 && v <= 240;
    }
  }
  own = int(std::count_if(pixels, pixels + kImage, [](uint8_t v) { return v >= 241; }));
  EXPECT_GE(shown * 10, disk * 6) << shown << " of " << disk << " disk pixels show";
  EXPECT_GT(own, 300) << "the caption and embers in the picture's own colours";
}

// The scene clears rows 190 to 199 and rings every shape with 247, unless a zero
// pixel's eight neighbours add up to a multiple of 256.
TEST_F(DataFile, OverlayStaysAboveTheClearedRowsAndEveryShapeGetsItsOutline) {
  const uint8_t* pixels = Pixels(4);
  EXPECT_TRUE(std::all_of(pixels + 190 * kWidth, pixels + kImage, [](uint8_t v) { return v == 0; }));
  EXPECT_EQ(pixels[0], 0);
  int gaps = 0, shapes = 0;
  for (int i = kWidth + 1; i < 189 * kWidth; ++i) {
    if (pixels[i] != 0) {
      ++shapes;
      continue;
    }
    uint8_t sum = 0;
    bool beside = false;
    for (const int n : {-321, -320, -319, -1, 1, 319, 320, 321}) {
      sum = uint8_t(sum + pixels[i + n]);
      beside = beside || pixels[i + n] != 0;
    }
    gaps += beside && sum == 0;
  }
  EXPECT_EQ(gaps, 0);
  EXPECT_GT(shapes, 5000);
}

// The spray multiplies values below 26 by 10 and caps at 230: larger values would
// not be brightened, so the picture keeps to 0 to 25 and uses a range of light.
TEST_F(DataFile, SourceKeepsToTheValuesTheSprayBrightens) {
  const uint8_t* pixels = Pixels(5);
  EXPECT_LE(*std::max_element(pixels, pixels + kImage), 25);
  bool used[26] = {};
  for (int i = 0; i < kImage; ++i) used[std::min<int>(pixels[i], 25)] = true;
  EXPECT_GE(std::count(std::begin(used), std::end(used), true), 16);
}

}  // namespace
