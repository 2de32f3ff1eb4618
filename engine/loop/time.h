// Frame time as the game reads it. Kept in integer microsecond ticks inside the engine so the
// number of fixed steps per frame is exact; exposed as float seconds.
#pragma once
#include <cstdint>

namespace engine {

using Ticks = std::int64_t;  // microseconds
constexpr Ticks kTicksPerSecond = 1'000'000;
Ticks secondsToTicks(double seconds);
inline double ticksToSeconds(Ticks t) { return static_cast<double>(t) / kTicksPerSecond; }

// The clock state of one engine.
struct TimeState {
  Ticks realTime = 0;       // virtual real clock (sum of real frame times)
  Ticks time = 0;           // scaled game time at the start of this frame
  Ticks unscaledTime = 0;
  Ticks delta = 0;
  Ticks unscaledDelta = 0;
  Ticks fixedDelta = 20'000;
  Ticks fixedTime = 0;
  Ticks maximumDelta = 333'333;
  Ticks accumulator = 0;
  double timeScale = 1.0;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  // Inside a fixed step deltaTime() answers the fixed delta.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();  // fixedTime() inside a fixed step
  static float unscaledTime();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static double timeAsDouble();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  static float fixedTime();
  static std::int64_t frameCount();
  static float timeScale();
  static void setTimeScale(float scale);  // negative values are clamped to 0
  static float maximumDeltaTime();
  static void setMaximumDeltaTime(float seconds);
  static bool inFixedStep();
};

}  // namespace engine
