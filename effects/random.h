// The scenes' shared pseudo-random generator.
#pragma once

#include <cstdint>

extern uint32_t RandomState;

// 0 to n - 1, n from 1 to 65,535; every call advances the state by one step.
uint16_t NextRandom(uint16_t n);
