// The framework's random sources: RandomHelper draws from the engine's global generator
// (seeded per simulation run), RandomGenerator is one shared standard generator for weighted
// lists and random picks, Statistics has the combinatorics for binomial probabilities.
#pragma once
#include <cstdint>
#include <random>

#include "engine/base/math/color.h"
#include "engine/base/math/quat.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/base/random.h"

namespace Vt::Essentials::Math {

// The standard generator type behind RandomGenerator and the random picks.
using RandomEngine = std::mt19937;

namespace RandomHelper {
inline void initState(int seed) { engine::Random::initState(seed); }
inline int range(int inclusiveMinimum, int exclusiveMaximum) {
  return engine::Random::range(inclusiveMinimum, exclusiveMaximum);
}
inline float range(float inclusiveMinimum, float inclusiveMaximum) {
  return engine::Random::range(inclusiveMinimum, inclusiveMaximum);
}
inline float value() { return engine::Random::value(); }
inline engine::Random::State state() { return engine::Random::state(); }
inline void setState(engine::Random::State s) { engine::Random::setState(s); }
engine::Quat rotation();
engine::Quat rotationUniform();
engine::Vec3 onUnitSphere();
engine::Vec3 insideUnitSphere();
inline engine::Vec2 insideUnitCircle() { return engine::Random::insideUnitCircle(); }
// Hue, saturation, value and alpha each drawn in its range (hue in [0, 1]).
engine::Color colorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0, float saturationMax = 1,
                       float valueMin = 0, float valueMax = 1, float alphaMin = 1, float alphaMax = 1);
// The same seed always gives the same value; the global sequence is left where it was.
float randomRangeWithSeed(int seed, float minimum, float maximum);
}  // namespace RandomHelper

namespace RandomGenerator {
// The shared generator, seeded from the clock on first use.
RandomEngine& engine();
// A double in [0, 1) from any generator of this type.
double nextDouble(RandomEngine& random);
// An integer in [minV, maxV) (minV when equal); requires minV <= maxV.
int nextInt(RandomEngine& random, int minV, int maxV);
inline double value() { return nextDouble(engine()); }
inline int range(int minV, int maxV) { return nextInt(engine(), minV, maxV); }
inline double range(double minV, double maxV) { return minV + (maxV - minV) * value(); }
}  // namespace RandomGenerator

// 64-bit integer arithmetic that wraps on overflow (exact up to 20!).
namespace Statistics {
int64_t factorial(int64_t x);
// Raises engine::ArgumentOutOfRangeError when the wrapped denominator is 0 (far beyond 20!).
int64_t combination(int64_t a, int64_t b);
double binomialProbability(int trials, int successes, double probabilityOfSuccess);
}  // namespace Statistics

}  // namespace Vt::Essentials::Math
