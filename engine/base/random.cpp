/*
 * Draws every number from one process-wide state of four words: nextUInt() steps it, and the
 * float, integer and circle draws build on that step, so a draw made for one caller shifts what
 * the next caller gets. Putting back a state saved earlier replays the same draws. Nothing here
 * locks, so calls must not overlap between threads.
 */
#include "engine/base/random.h"

#include <cmath>

#include "engine/base/static_reset.h"

namespace engine {
namespace {

// Seeded at start-up as by initState(0), so draws before any seeding are still reproducible.
Random::State makeState(int seed) {
  Random::State s;
  s.s0 = static_cast<uint32_t>(seed);
  // The + 1 keeps seed 0 from giving four zero words, a state the xorshift step could never leave:
  // s0 = 0 gives s1 = 1 and s2 = 1812433254.
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  return s;
}

Random::State g_state = makeState(0);

const StaticResetEntry g_reset{"engine::Random", [] { g_state = makeState(0); }};

}  // namespace

void Random::initState(int seed) { g_state = makeState(seed); }

Random::State Random::state() { return g_state; }

void Random::setState(State state) { g_state = state; }

uint32_t Random::nextUInt() {
  uint32_t t = g_state.s0 ^ (g_state.s0 << 11);
  g_state.s0 = g_state.s1;
  g_state.s1 = g_state.s2;
  g_state.s2 = g_state.s3;
  g_state.s3 = g_state.s3 ^ (g_state.s3 >> 19) ^ t ^ (t >> 8);
  return g_state.s3;
}

// Keeps the low 23 bits, which a float holds exactly; 0x7FFFFF is 8388607, so the largest draw is
// exactly 1.
float Random::value() { return static_cast<float>(nextUInt() & 0x7FFFFFu) / 8388607.0f; }

int Random::range(int min, int maxExclusive) {
  // Equal bounds return without a draw, so the sequence does not move.
  if (min == maxExclusive) return min;
  if (min < maxExclusive) {
    // Widened to 64 bits because the full int32 span, 4294967295, overflows an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(nextUInt() % span));
  }
  // Reversed bounds count down from min: range(5, 2) has span 3 and gives 5, 4 or 3.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(min) - maxExclusive);
  return static_cast<int>(static_cast<int64_t>(min) - static_cast<int64_t>(nextUInt() % span));
}

float Random::range(float min, float max) {
  const float t = value();
  if (t >= 1.0f) return max;
  const float v = min + (max - min) * t;
  // Rounding must not carry a draw past either end.
  if (min <= max) return v < min ? min : (v > max ? max : v);
  return v > min ? min : (v < max ? max : v);
}

int32_t Random::rangeInt32Full() { return range(INT32_MIN, INT32_MAX); }

Vec2 Random::insideUnitCircle() {
  const float angle = value() * 6.28318530717958647692f;
  // The square root spreads points evenly over the area; a plain radius would crowd them at the
  // centre.
  const float radius = std::sqrt(value());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace engine
