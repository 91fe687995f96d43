// The generator's own parts: the run-length encoder, read back by the intro's
// decoder, and the checks that stop the build when a picture breaks its scene's rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "icon.h"
#include "pcx_encode.h"
#include "pictures.h"
#include "pictures/pcx.h"

namespace {

// Lines that the encoder can get wrong: long runs (longer than 63), lone values of
// C0h and more (which need a run of one), a run that reaches the end of a line with
// the next line starting on the same value, and a ramp through all 256 values.
Picture AwkwardPicture() {
  Picture picture;
  for (int x = 0; x < kWidth; ++x) {
    picture.At(x, 0) = 0xC5;
    picture.At(x, 1) = x % 2 == 0 ? 0xC0 : 0x3F;
    picture.At(x, 2) = uint8_t(x);
    picture.At(x, 3) = x < 200 ? 7 : 0xFF;
    picture.At(x, 4) = 0xFF;
  }
  for (int i = 5 * kWidth; i < kPixels; ++i) picture.pixels[i] = uint8_t(i / 700);
  for (int i = 0; i < 768; ++i) picture.palette[i] = uint8_t(255 - i % 256);
  return picture;
}

TEST(PcxEncoder, TheIntroDecodesWhatItWritesToTheExactLength) {
  if (Buffer1 == 0) Buffer1 = AllocateFrameBuffer(kFrameBufferParagraphs);
  if (Buffer3 == 0) Buffer3 = AllocateFrameBuffer(kFrameBufferParagraphs);
  const Picture picture = AwkwardPicture();
  const std::vector<uint8_t> lines = EncodeLines(picture);
  const size_t length = kPcxHeaderBytes + lines.size() + kPcxPaletteBytes + 50;
  const std::vector<uint8_t> file = EncodePcx(picture, lines, length);
  ASSERT_EQ(file.size(), length);
  EXPECT_EQ(file[length - 769], 0x0C);

  std::copy(file.begin(), file.end(), FrameBytes(Buffer1));
  std::fill_n(FrameBytes(Buffer3), kBlockBytes, 0x5A);
  DecodePcx(Buffer1, Buffer3, uint16_t(length));
  const uint8_t* decoded = FrameBytes(Buffer3);
  EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), decoded));
  EXPECT_TRUE(std::all_of(decoded + kPixels, decoded + kBlockBytes, [](uint8_t v) { return v == 0x5A; }));
  EXPECT_TRUE(std::equal(picture.palette.begin(), picture.palette.end(), PicturePalette));
}

TEST(PcxEncoder, APictureThatDoesNotFitStopsTheGenerator) {
  const Picture picture = AwkwardPicture();
  const std::vector<uint8_t> lines = EncodeLines(picture);
  EXPECT_EXIT(EncodePcx(picture, lines, kPcxHeaderBytes + lines.size() + kPcxPaletteBytes - 1),
              ::testing::ExitedWithCode(1), "does not fit");
}

// Each check, given its picture with one fault put in, names the fault.
TEST(PictureChecks, EachSceneRuleCatchesItsFault) {
  struct Case {
    const char* fault;
    DrawPicture draw;
    CheckPicture check;
    void (*spoil)(Picture&);
    const char* named;
  };
  // clang-format off
  const Case cases[] = {
      {"bright scenery in the opening", DrawOpeningPicture, CheckOpeningPicture,
       [](Picture& p) {
         p.palette[3 * p.At(10, 190)] = 250;
       },
       "brighter than 180"},
      {"a band pixel in the middle rows", DrawBandsPicture, CheckBandsPicture,
       [](Picture& p) { p.At(100, 100) = 200; }, "where no band shows"},
      {"a colour that is not uploaded", DrawBandsPicture, CheckBandsPicture,
       [](Picture& p) { p.At(100, 160) = 190; }, "not uploaded"},
      {"a stray pixel at offset 16,000", DrawBandsPicture, CheckBandsPicture,
       [](Picture& p) { p.pixels[16000] = 255; }, "where no band shows"},
      {"a rainbow value over the disk", DrawMeltPicture, CheckMeltPicture,
       [](Picture& p) { p.At(30, 30) = 1; }, "rainbow"},
      {"the disk's middle covered", DrawMeltPicture, CheckMeltPicture,
       [](Picture& p) {
         for (int y = 85; y < 115; ++y) std::fill_n(&p.At(140, y), 40, 0);
       },
       "middle"},
      {"a shape in the cleared rows", DrawOverlayPicture, CheckOverlayPicture,
       [](Picture& p) { p.At(50, 195) = 100; }, "rows 190 to 199"},
      {"two neighbours of 128 break the outline", DrawOverlayPicture, CheckOverlayPicture,
       [](Picture& p) {
         p.At(150, 100) = 128;
         p.At(152, 100) = 128;
       },
       "gaps in the outline"},
      {"a source value the spray would not brighten", DrawSourcePicture, CheckSourcePicture,
       [](Picture& p) { p.At(5, 5) = 26; }, "above 25"},
      {"the brightest value only on thin shapes", DrawSourcePicture, CheckSourcePicture,
       [](Picture& p) {
         for (int y = 0; y < kHeight; y += 8) std::fill_n(&p.At(0, y), kWidth, 0);
       },
       "bright core"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Picture picture = c.draw(0);
    EXPECT_TRUE(c.check(picture).empty()) << "fit as drawn";
    c.spoil(picture);
    const std::vector<std::string> broken = c.check(picture);
    EXPECT_TRUE(std::any_of(broken.begin(), broken.end(),
                            [&](const std::string& rule) { return rule.find(c.named) != std::string::npos; }));
  }
}

// The icon's letter is whole at every size: its edges are night and glow, and its
// bright strokes fill a good part of it.
TEST(Icon, EverySizeShowsTheWholeLetter) {
  for (const int size : kIconSizes) {
    SCOPED_TRACE(size);
    const RgbImage icon = IconImage(size);
    ASSERT_EQ(icon.size(), size_t(size) * size * 3);
    auto luma = [&](int x, int y) {
      const uint8_t* p = &icon[(size_t(y) * size + x) * 3];
      return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    };
    double brightestEdge = 0;
    int bright = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (x == 0 || y == 0 || x == size - 1 || y == size - 1) brightestEdge = std::max(brightestEdge, luma(x, y));
        if (luma(x, y) > 180) ++bright;
      }
    }
    EXPECT_LT(brightestEdge, 100);
    EXPECT_GT(bright, size * size / 6);
  }
}

}  // namespace
