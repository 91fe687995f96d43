/*
 * Reads the picture file and decodes it one picture at a time. Each picture is cut out by its
 * fixed stored length and copied into Buffer1. DecodePcx then decodes it into Buffer3, which is
 * first filled with kUntouched. The whole block and PicturePalette are copied out after each
 * decode.
 */
#include "decoded_data_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "pictures/data_file.h"
#include "pictures/pcx.h"

std::vector<uint8_t> ReadDataFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<DecodedPicture> DecodeDataFile(const std::vector<uint8_t>& file) {
  // The buffers are allocated only on the first call and reused after that, as other code that
  // reads Buffer1 and Buffer3 expects.
  if (Buffer1 == 0) Buffer1 = AllocateFrameBuffer(kFrameBufferParagraphs);
  if (Buffer3 == 0) Buffer3 = AllocateFrameBuffer(kFrameBufferParagraphs);
  const uint16_t lengths[] = {kOpeningPictureLength, kBandsPictureLength, kMeltPictureLength, kOverlayPictureLength,
                              kSourcePictureLength};
  std::vector<DecodedPicture> pictures;
  size_t offset = 0;
  for (const uint16_t length : lengths) {
    DecodedPicture picture;
    // Nothing checks the size here, so `file` must hold the sum of all five lengths.
    picture.stored.assign(file.begin() + offset, file.begin() + offset + length);
    offset += length;
    std::copy(picture.stored.begin(), picture.stored.end(), FrameBytes(Buffer1));
    // The block is refilled for every picture, so bytes left over from the previous decode cannot
    // pass for this one's.
    std::fill_n(FrameBytes(Buffer3), kBlockBytes, kUntouched);
    DecodePcx(Buffer1, Buffer3, length);
    picture.block.assign(FrameBytes(Buffer3), FrameBytes(Buffer3) + kBlockBytes);
    std::copy_n(PicturePalette, 768, picture.palette.begin());
    pictures.push_back(std::move(picture));
  }
  return pictures;
}
