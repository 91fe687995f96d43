// The whole-frame transfers, on real 64 KB blocks.
#include <gtest/gtest.h>

#include "display/frame_buffer.h"

namespace {

// Each test gets three fresh blocks, which are freed again in TearDown, so no test sees another's
// bytes.
class Transfers : public ::testing::Test {
 protected:
  void SetUp() override {
    a = AllocateFrameBuffer(kFrameBufferParagraphs);
    b = AllocateFrameBuffer(kFrameBufferParagraphs);
    c = AllocateFrameBuffer(kFrameBufferParagraphs);
  }
  void TearDown() override {
    FreeFrameBuffer(a);
    FreeFrameBuffer(b);
    FreeFrameBuffer(c);
  }
  // Fill covers the whole block, bytes behind the image included, so each test can see exactly
  // which part a transfer touched.
  static void Fill(FrameBuffer buffer, uint8_t value) { std::fill_n(FrameBytes(buffer), kBlockBytes, value); }
  FrameBuffer a = 0, b = 0, c = 0;
};

TEST_F(Transfers, BlocksAreWholeAndZeroFilled) {
  EXPECT_NE(a, b);
  const uint8_t* bytes = FrameBytes(a);
  EXPECT_EQ(std::count(bytes, bytes + kBlockBytes, 0), int(kBlockBytes));
}

// 63680 is 199 rows of 320 bytes. The copy stops there, so row 199 keeps b's 9s.
TEST_F(Transfers, CopyFrameLeavesTheBottomRow) {
  Fill(a, 7);
  Fill(b, 9);
  CopyFrame(a, b);
  const uint8_t* d = FrameBytes(b);
  EXPECT_EQ(std::count(d, d + 63680, 7), 63680);
  EXPECT_EQ(std::count(d + 63680, d + kBlockBytes, 9), int(kBlockBytes - 63680));
}

// b is the overlay, a shows where the overlay is 0, and c receives the result. Byte 64000 keeps
// c's 3 because the merge stops at the image's end.
TEST_F(Transfers, MergeFrameOnlyZeroIsTransparent) {
  Fill(a, 5);
  Fill(c, 3);
  uint8_t* overlay = FrameBytes(b);
  overlay[0] = 255;
  overlay[63999] = 1;
  overlay[64000] = 8;  // behind the image: not merged
  MergeFrame(a, b, c);
  const uint8_t* d = FrameBytes(c);
  EXPECT_EQ(d[0], 255);
  EXPECT_EQ(d[63999], 1);
  EXPECT_EQ(std::count(d + 1, d + 63999, 5), 63998);  // row 199 too
  EXPECT_EQ(d[64000], 3);
}

// Only the first kScreenBytes take the new value; the rest keep 0xEE.
TEST_F(Transfers, ClearFrameLeavesTheBytesBehindTheImage) {
  Fill(a, 0xEE);
  ClearFrame(a, 0x42);
  const uint8_t* d = FrameBytes(a);
  EXPECT_EQ(std::count(d, d + kScreenBytes, 0x42), int(kScreenBytes));
  EXPECT_EQ(std::count(d + kScreenBytes, d + kBlockBytes, 0xEE), int(kBlockBytes - kScreenBytes));
}

// Offset 63679 is the last byte that CopyFrame writes.
TEST_F(Transfers, TheScreenIsATransferTarget) {
  Fill(a, 4);
  CopyFrame(a, Screen);
  EXPECT_EQ(FrameBytes(Screen)[63679], 4);
  ClearFrame(Screen, 0);
  EXPECT_EQ(FrameBytes(Screen)[0], 0);
}

}  // namespace
