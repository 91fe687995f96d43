/*
 * Implements the drawing kit: colours are written into the palette one entry at a time or blended
 * into ramps, Shade turns a 0..1 value into an entry of a ramp, noise is built from an integer
 * hash through value noise and octave sums, and DrawLimb accumulates shape coverage in a Field.
 * Sine and cosine come from a polynomial rather than the library, and Fail ends the program.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

double Field::Clamped(int x, int y) const { return At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1)); }

void SetColour(Picture& picture, int index, Rgb colour) {
  // Components are clamped to 0..255 and rounded, so 255.6 stores 255 and -3 stores 0.
  auto component = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); };
  picture.palette[3 * index + 0] = component(colour.r);
  picture.palette[3 * index + 1] = component(colour.g);
  picture.palette[3 * index + 2] = component(colour.b);
}

Ramp AddRamp(Picture& picture, int first, int count, const std::vector<Rgb>& keys) {
  // Fail does not return, so a ramp that would run past entry 255 or has no keys stops the
  // generator.
  if (first < 0 || count < 1 || first + count > 256 || keys.empty()) {
    Fail("ramp " + std::to_string(first) + "+" + std::to_string(count) + " does not fit");
  }
  for (int i = 0; i < count; ++i) {
    // Position i is spread evenly across the keys: with count 5 and 3 keys, t is 0, 0.5, 1, 1.5,
    // 2. A count of 1 takes t 0, which avoids dividing by zero.
    const double t = count == 1 ? 0.0 : double(i) / (count - 1) * double(keys.size() - 1);
    // At the last entry k lands on the last key and f is 0, so that key is used as it is.
    const int k = std::min(int(t), int(keys.size()) - 1);
    const double f = k + 1 < int(keys.size()) ? t - k : 0.0;
    SetColour(picture, first + i, k + 1 < int(keys.size()) ? MixRgb(keys[k], keys[k + 1], f) : keys[k]);
  }
  return Ramp{first, count};
}

// With first 10 and count 5, t 0.6 gives 0.6 * 4 = 2.4, which rounds to step 2 and so entry 12.
uint8_t Shade(const Ramp& ramp, double t) { return uint8_t(ramp.first + std::lround(Clamp01(t) * (ramp.count - 1))); }

double Clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
double Mix(double a, double b, double t) { return a + (b - a) * t; }
Rgb MixRgb(const Rgb& a, const Rgb& b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

double SmoothStep(double edge0, double edge1, double x) {
  const double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

double Sin(double radians) {
  // Reduce to -pi..pi, then to -pi/2..pi/2 by symmetry, then a Taylor polynomial
  // that is exact to about 1e-9 there.
  double x = radians - 2.0 * kPi * std::floor((radians + kPi) / (2.0 * kPi));
  // Mirrors around pi/2 and -pi/2, because sin(pi - x) = sin(x); after this the polynomial only
  // sees -pi/2..pi/2.
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  const double x2 = x * x;
  return x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0 * (1.0 - x2 / 72.0 * (1.0 - x2 / 110.0)))));
}

// Uses cos(x) = sin(x + pi/2).
double Cos(double radians) { return Sin(radians + kPi / 2); }

uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
  // Each input is multiplied by its own odd constant before the xor. The xor-shift and multiply
  // rounds after it carry high bits into the low ones.
  uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// The top 24 bits are divided by 2^24, so the result lies in [0, 1) and never reaches 1.
double Random01(int32_t x, int32_t y, uint32_t seed) { return double(Hash(x, y, seed) >> 8) / double(1u << 24); }

double ValueNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int32_t ix = int32_t(fx), iy = int32_t(fy);
  // Smoothing the fractions makes the blend's slope zero at each lattice point, so no creases show
  // along cell edges.
  const double tx = SmoothStep(0, 1, x - fx), ty = SmoothStep(0, 1, y - fy);
  const double top = Mix(Random01(ix, iy, seed), Random01(ix + 1, iy, seed), tx);
  const double bottom = Mix(Random01(ix, iy + 1, seed), Random01(ix + 1, iy + 1, seed), tx);
  return Mix(top, bottom, ty);
}

double FractalNoise(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, weight = 0, amplitude = 1;
  for (int i = 0; i < octaves; ++i) {
    // Each octave takes its own seed and is half as strong at twice the frequency. Dividing by the
    // summed weight keeps the result in 0..1, for example a weight of 1.75 for three octaves. At
    // least one octave is needed, or the sum and the weight are both 0.
    sum += amplitude * ValueNoise(x, y, seed + uint32_t(i) * 101u);
    weight += amplitude;
    amplitude *= 0.5;
    x *= 2.0;
    y *= 2.0;
  }
  return sum / weight;
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  // A zero-length segment takes t 0, giving the distance to a.
  double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
  t = Clamp01(t);
  const double ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

void DrawLimb(Field& coverage, double ax, double ay, double ra, double bx, double by, double rb) {
  // The box is padded by the larger radius plus one pixel for the soft edge, then clipped to the
  // picture.
  const double reach = std::max(ra, rb) + 1.0;
  const int x0 = std::max(0, int(std::floor(std::min(ax, bx) - reach)));
  const int x1 = std::min(kWidth - 1, int(std::ceil(std::max(ax, bx) + reach)));
  const int y0 = std::max(0, int(std::floor(std::min(ay, by) - reach)));
  const int y1 = std::min(kHeight - 1, int(std::ceil(std::max(ay, by) + reach)));
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      double t = length2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / length2 : 0.0;
      t = Clamp01(t);
      const double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
      const double radius = Mix(ra, rb, t);
      // Coverage is 1 inside radius - 0.5 and 0 beyond radius + 0.5, linear between: radius 2 at
      // distance 2.2 gives 0.3.
      const double inside = Clamp01(radius + 0.5 - std::sqrt(ex * ex + ey * ey));
      // Keeping the maximum means overlapping limbs never sum above full coverage.
      coverage.At(x, y) = std::max(coverage.At(x, y), inside);
    }
  }
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "make-pictures: %s\n", message.c_str());
  std::exit(1);
}
