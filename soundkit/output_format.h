// The float render turned into the samples an output plays.
#pragma once

#include <cstddef>
#include <cstdint>

// 8 bits: unsigned, 128 is silence. 16 bits: signed, in the machine's byte order.
// Values beyond full scale are clipped.
void ConvertSamples(const float* samples, size_t count, uint8_t bits, uint8_t* out);

inline size_t BytesPerSample(uint8_t bits) { return bits / 8; }
