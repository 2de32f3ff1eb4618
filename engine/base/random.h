// The engine's global pseudo-random generator (xorshift128 over four 32-bit words).
// Runs seeded alike give the same sequence; the state can be saved and restored.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"

namespace engine {

class Random {
 public:
  struct State {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    bool operator==(const State&) const = default;
  };

  static void initState(int seed);
  static State state();
  static void setState(State state);

  // Next raw 32-bit word of the sequence.
  static uint32_t nextUInt();
  // A float in [0, 1], both ends included.
  static float value();
  // An integer in [min, maxExclusive); min when both are equal; (maxExclusive, min] when reversed.
  static int range(int min, int maxExclusive);
  // A float in [min, max], both ends included.
  static float range(float min, float max);
  // An integer in [INT32_MIN, INT32_MAX): the half-open draw over the whole int32 range.
  static int32_t rangeInt32Full();
  // A point inside the unit circle (or on its edge).
  static Vec2 insideUnitCircle();
};

}  // namespace engine
