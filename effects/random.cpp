#include "effects/random.h"

namespace {

constexpr uint32_t kMultiplier = 129;  // the state shifted left by seven, plus itself
constexpr uint32_t kAddend = 0x361962E9;

}  // namespace

// Never seeded: every run draws the same sequence from this fixed starting value,
// 13579BDFh, one sequence shared by all scenes in turn.
uint32_t RandomState = 0x13579BDF;

uint16_t NextRandom(uint16_t n) {
  RandomState = RandomState * kMultiplier + kAddend;  // wraps modulo 2^32
  const uint16_t high = uint16_t(RandomState >> 16);
  // No correction of the bias when n does not divide 65,536.
  return uint16_t(high % n);
}
