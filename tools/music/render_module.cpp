// Renders a module through libopenmpt to a 32-bit float WAV at 44.1 kHz, scaled by the
// intro's master volume of 63/64, from the start to the end of the song:
//   render-module <module> <output.wav>
// Used to listen to our music and to measure its loudness and peaks.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

namespace {

constexpr int32_t kRate = 44100;
constexpr float kMasterVolume = 63.0f / 64.0f;

void Put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void Put32(std::ofstream& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

void WriteFloatWav(const char* path, const std::vector<float>& interleaved) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const uint32_t dataBytes = static_cast<uint32_t>(interleaved.size() * sizeof(float));
  out.write("RIFF", 4);
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 3);  // IEEE float
  Put16(out, 2);
  Put32(out, kRate);
  Put32(out, kRate * 2 * 4);
  Put16(out, 2 * 4);
  Put16(out, 32);
  out.write("data", 4);
  Put32(out, dataBytes);
  out.write(reinterpret_cast<const char*>(interleaved.data()), static_cast<std::streamsize>(dataBytes));
  if (!out) throw std::runtime_error("cannot write the WAV file");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render-module <module> <output.wav>\n");
    return 2;
  }
  try {
    std::ifstream file(argv[1], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    openmpt::module module(bytes);
    module.set_repeat_count(0);
    std::vector<float> all;
    std::vector<float> block(2 * 4096);
    for (;;) {
      std::size_t frames = module.read_interleaved_stereo(kRate, 4096, block.data());
      if (frames == 0) break;
      for (std::size_t i = 0; i < 2 * frames; ++i) all.push_back(block[i] * kMasterVolume);
    }
    WriteFloatWav(argv[2], all);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render-module: %s\n", e.what());
    return 1;
  }
  return 0;
}
