/*
 * Builds random rotations, directions, colours and numbers, and computes binomial probabilities
 * from wrapping factorials. The RandomHelper functions take their draws from the global engine
 * state, so the number and order of draws in each function shape the sequence that follows a seed.
 * RandomGenerator works on a generator object instead, and its integers are scaled from
 * nextDouble.
 */
#include "utils/random_helper.h"

#include <chrono>
#include <cmath>

#include "engine/base/exceptions.h"

namespace Vt::Essentials::Math {
namespace RandomHelper {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// Whole turns of hue are dropped, then the hue circle is cut into six sectors. h = 0.5 with s = v
// = 1 gives sector 3 and f = 0, hence p = 0, q = 1 and the colour (0, 1, 1).
engine::Color hsvToRgb(float h, float s, float v) {
  if (s <= 0.0f) return {v, v, v, 1.0f};
  float sector = (h - std::floor(h)) * 6.0f;
  // For a tiny negative h the subtraction above can round to 1, making sector 6; the remainder
  // brings it back to 0.
  const int i = static_cast<int>(std::floor(sector)) % 6;
  const float f = sector - std::floor(sector);
  const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

engine::Quat rotation() {
  // Four components in [-1, 1], normalised (not uniform over rotations).
  engine::Quat q{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Too short a vector has no dependable direction to divide out.
  if (len < 1e-6f) return engine::Quat::identity();
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

engine::Quat rotationUniform() {
  // Uniform over all rotations (subgroup algorithm).
  const float u1 = value(), u2 = value() * kTwoPi, u3 = value() * kTwoPi;
  // The squared components add up to (1 - u1) + u1 = 1, so no normalising step is needed.
  const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

engine::Vec3 onUnitSphere() {
  // Equal steps in z cover equal areas of the sphere, so an even z does not crowd the poles.
  const float z = range(-1.0f, 1.0f);
  const float angle = value() * kTwoPi;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

// Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 gives radius 0.5,
// and that inner ball holds one eighth of the volume.
engine::Vec3 insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

engine::Color colorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
  const float h = lerp(hueMin, hueMax, value());
  const float s = lerp(saturationMin, saturationMax, value());
  const float v = lerp(valueMin, valueMax, value());
  engine::Color c = hsvToRgb(h, s, v);
  // Alpha is drawn even when its range is a single value, so each call makes four draws.
  c.a = lerp(alphaMin, alphaMax, value());
  return c;
}

float randomRangeWithSeed(int seed, float minimum, float maximum) {
  // The state must be saved before reseeding, or the caller's sequence could not be resumed.
  const auto saved = state();
  initState(seed);
  const float result = range(minimum, maximum);
  setState(saved);
  return result;
}
}  // namespace RandomHelper

namespace RandomGenerator {
RandomEngine& engine() {
  static RandomEngine generator(
      static_cast<RandomEngine::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

double nextDouble(RandomEngine& random) {
  // The scaling relies on exactly 2^32 possible results: the largest, 4294967295, divided by
  // 4294967296 stays below 1.
  static_assert(RandomEngine::max() - RandomEngine::min() == 0xFFFFFFFFu);
  return static_cast<double>(random() - RandomEngine::min()) * (1.0 / 4294967296.0);
}

int nextInt(RandomEngine& random, int minV, int maxV) {
  if (minV >= maxV) return minV;
  // maxV - minV can overflow an int, so the span is a double and the sum 64-bit. For [-3, 4) and a
  // draw of 0.5, 3.5 is cut to 3 and the result is 0.
  const double span = static_cast<double>(maxV) - static_cast<double>(minV);
  return static_cast<int>(static_cast<int64_t>(minV) + static_cast<int64_t>(nextDouble(random) * span));
}
}  // namespace RandomGenerator

namespace Statistics {
int64_t factorial(int64_t x) {
  // Unsigned, because signed overflow would be undefined. Any x below 2 gives 1.
  uint64_t result = 1;
  for (int64_t i = 2; i <= x; ++i) result *= static_cast<uint64_t>(i);
  return static_cast<int64_t>(result);
}

int64_t combination(int64_t a, int64_t b) {
  if (a <= 1) return 1;
  const int64_t numerator = factorial(a);
  const int64_t denominator =
      static_cast<int64_t>(static_cast<uint64_t>(factorial(b)) * static_cast<uint64_t>(factorial(a - b)));
  if (denominator == 0)
    throw engine::ArgumentOutOfRangeError("The factorials wrapped to zero; use values up to 20.", "a");
  // This one quotient does not fit in 64 bits, so its wrapped value is returned without dividing.
  if (numerator == INT64_MIN && denominator == -1) return INT64_MIN;
  return numerator / denominator;
}

double binomialProbability(int trials, int successes, double probabilityOfSuccess) {
  return static_cast<double>(combination(trials, successes)) * std::pow(probabilityOfSuccess, successes) *
         std::pow(1.0 - probabilityOfSuccess, trials - successes);
}
}  // namespace Statistics
}  // namespace Vt::Essentials::Math
