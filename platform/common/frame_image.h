// A retrace's image as the monitor shows it: the screen's colour indices through the
// colour table, as 8-bit RGB. The window, the web page and the capture all show it so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using RgbImage = std::vector<uint8_t>;  // kScreenWidth x kScreenHeight x 3

// A DAC component as the monitor shows it: the low six bits widened to eight with the
// top bits repeated, so 0 stays 0 and 63 becomes 255.
constexpr uint8_t ExpandDacComponent(uint8_t component) {
  const uint8_t v = component & 0x3F;
  return uint8_t(v << 2 | v >> 4);
}

// A colour of the table from its three DAC components, as one opaque 0xAARRGGBB word
// (SDL's ARGB8888), the form the scalers take.
constexpr uint32_t ExpandDacColour(const uint8_t* rgb6) {
  return 0xFF000000u | uint32_t(ExpandDacComponent(rgb6[0])) << 16 | uint32_t(ExpandDacComponent(rgb6[1])) << 8 |
         ExpandDacComponent(rgb6[2]);
}

// The screen's kScreenBytes indices and the 768 components of the colour table.
RgbImage ExpandFrame(const uint8_t* screen, const uint8_t* dac);
