// The stored length of each picture of the data file, in file order: each follows the
// one before it. The picture generator makes each picture exactly this long, and the
// fuzzing script cuts the file at these lengths, read from this header.
#pragma once

#include <cstdint>

constexpr uint16_t kOpeningPictureLength = 24955;
constexpr uint16_t kBandsPictureLength = 13553;
constexpr uint16_t kMeltPictureLength = 21537;
constexpr uint16_t kOverlayPictureLength = 24868;
constexpr uint16_t kSourcePictureLength = 20878;

constexpr uint16_t kPictureLengths[] = {kOpeningPictureLength, kBandsPictureLength, kMeltPictureLength,
                                        kOverlayPictureLength, kSourcePictureLength};
constexpr uint32_t kDataFileLength = uint32_t(kOpeningPictureLength) + kBandsPictureLength + kMeltPictureLength +
                                     kOverlayPictureLength + kSourcePictureLength;  // 105,791
