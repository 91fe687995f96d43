// A small drawing kit for indexed pictures the size of the screen: value fields,
// palette ramps, shape coverage and noise. Everything is plain arithmetic (no library sine or
// exponential), so the same source gives the same bytes on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"

constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
constexpr int kPixels = kWidth * kHeight;

struct Rgb {
  double r, g, b;  // 0 to 255
};

// One picture as stored: colour indices and an 8-bit palette.
struct Picture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kPixels);
  std::array<uint8_t, 768> palette{};

  uint8_t& At(int x, int y) { return pixels[y * kWidth + x]; }
  uint8_t At(int x, int y) const { return pixels[y * kWidth + x]; }
};

// A real value per pixel, for distances, heights, light and fog.
struct Field {
  std::vector<double> values = std::vector<double>(kPixels, 0.0);

  double& At(int x, int y) { return values[y * kWidth + x]; }
  double At(int x, int y) const { return values[y * kWidth + x]; }
  // Outside the picture the nearest edge pixel answers.
  double Clamped(int x, int y) const;
};

// A run of consecutive palette entries blended through key colours.
struct Ramp {
  int first = 0;
  int count = 1;
};
Ramp AddRamp(Picture& picture, int first, int count, const std::vector<Rgb>& keys);
void SetColour(Picture& picture, int index, Rgb colour);
// The entry of the ramp for t in 0..1 (clamped), rounded to the nearest step.
uint8_t Shade(const Ramp& ramp, double t);

// Arithmetic helpers.
constexpr double kPi = 3.14159265358979323846;
double Clamp01(double t);
double Mix(double a, double b, double t);
Rgb MixRgb(const Rgb& a, const Rgb& b, double t);
double SmoothStep(double edge0, double edge1, double x);
// Sine and cosine by range reduction and a fixed polynomial.
double Sin(double radians);
double Cos(double radians);

// Deterministic noise: a hash of integer coordinates, value noise in 0..1 and a sum
// of octaves of it, also in 0..1.
uint32_t Hash(int32_t x, int32_t y, uint32_t seed);
double Random01(int32_t x, int32_t y, uint32_t seed);
double ValueNoise(double x, double y, uint32_t seed);
double FractalNoise(double x, double y, uint32_t seed, int octaves);

// Distance from (px, py) to the segment from (ax, ay) to (bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by);

// Coverage of a tapered limb from a (radius ra) to b (radius rb): the fraction of
// the pixel centre's neighbourhood inside, with a one-pixel soft edge.
void DrawLimb(Field& coverage, double ax, double ay, double ra, double bx, double by, double rb);

// Fails the generator with a message naming what broke.
[[noreturn]] void Fail(const std::string& message);
