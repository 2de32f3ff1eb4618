/*
 * Answers the game's time questions from the clock state of the current engine, converting integer
 * ticks to seconds on each read. While a fixed step runs, deltaTime() and time() switch to the
 * fixed clock. The setters clamp values the frame loop could not work with.
 */
#include "engine/loop/time.h"

#include <cmath>

#include "engine/loop/engine.h"

namespace engine {
namespace {
// With no engine, a static state answers with defaults and takes the settings; a later engine does
// not see them.
TimeState& ts() {
  static TimeState fallback;
  auto* e = Engine::current();
  return e ? e->timeState() : fallback;
}
float secs(Ticks t) { return static_cast<float>(ticksToSeconds(t)); }
}  // namespace

// Rounding matters: 0.02f times a million is just under 20,000, and truncation would give 19,999.
Ticks secondsToTicks(double seconds) { return static_cast<Ticks>(std::llround(seconds * kTicksPerSecond)); }

float Time::deltaTime() { return ts().inFixedStep ? secs(ts().fixedDelta) : secs(ts().delta); }
float Time::unscaledDeltaTime() { return secs(ts().unscaledDelta); }
float Time::time() { return ts().inFixedStep ? secs(ts().fixedTime) : secs(ts().time); }
double Time::timeAsDouble() { return ticksToSeconds(ts().inFixedStep ? ts().fixedTime : ts().time); }
float Time::unscaledTime() { return secs(ts().unscaledTime); }
float Time::realtimeSinceStartup() { return secs(ts().realTime); }
double Time::realtimeSinceStartupAsDouble() { return ticksToSeconds(ts().realTime); }
float Time::fixedDeltaTime() { return secs(ts().fixedDelta); }
void Time::setFixedDeltaTime(float seconds) {
  Ticks t = secondsToTicks(seconds);
  ts().fixedDelta = t < 100 ? 100 : t;  // a zero step would spin forever
}
float Time::fixedTime() { return secs(ts().fixedTime); }
std::int64_t Time::frameCount() { return ts().frameCount; }
float Time::timeScale() { return static_cast<float>(ts().timeScale); }
void Time::setTimeScale(float scale) { ts().timeScale = scale < 0.0f || std::isnan(scale) ? 0.0 : scale; }
float Time::maximumDeltaTime() { return secs(ts().maximumDelta); }
void Time::setMaximumDeltaTime(float seconds) {
  Ticks t = secondsToTicks(seconds);
  // Raised to the fixed step when lower: 0.01 with a step of 20,000 ticks is stored as 20,000.
  ts().maximumDelta = t < ts().fixedDelta ? ts().fixedDelta : t;
}
bool Time::inFixedStep() { return ts().inFixedStep; }

}  // namespace engine
