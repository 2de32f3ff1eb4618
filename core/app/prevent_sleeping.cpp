/*
 * Runs an idle timer that decides who controls the screen's sleep timeout, with one static state
 * shared by all instances of the component. A positive duration starts it; on every third frame a
 * touch zeroes the timer, and otherwise the elapsed real time is added. Reaching the duration
 * hands back the mode saved at the first start.
 */
#include "core/app/prevent_sleeping.h"

#include <algorithm>

#include "core/app/app_input_probe.h"
#include "engine/base/static_reset.h"
#include "engine/loop/time.h"
#include "engine/platform/screen.h"

namespace Vt::Essentials {

namespace {

struct SleepState {
  float timeWithoutInput = 0.0f;
  int originalSleepMode = engine::SleepTimeout::SystemSetting;
  // Negative means not set yet, zero switched off, positive running. Only the negative state lets
  // onCreate apply the inspector value.
  float duration = -1.0f;
  float systemTimeLastFrame = 0.0f;
  bool isSleepModeDisabled = false;
  bool isInitialized = false;
};

SleepState& st() {
  static SleepState s;
  static engine::StaticResetEntry reset{"PreventSleeping", [] { s = SleepState{}; }};
  return s;
}

}  // namespace

float PreventSleeping::duration() { return st().duration; }
bool PreventSleeping::isSleepModeDisabled() { return st().isSleepModeDisabled; }
float PreventSleeping::timeWithoutInput() { return st().timeWithoutInput; }
void PreventSleeping::resetStatics() { st() = SleepState{}; }

void PreventSleeping::setDuration(float v) {
  SleepState& s = st();
  if (v <= 0.0f) {
    if (s.duration > 0.0f) {
      restore();
      s.duration = 0.0f;
    }
    return;
  }
  // True for the first positive value after a reset. The original mode has to be read here, before
  // keepAwake overwrites it.
  if (s.duration < 0.0f) {
    if (!s.isInitialized) {
      s.isInitialized = true;
      s.originalSleepMode = engine::Screen::sleepTimeout();
      s.timeWithoutInput = 0.0f;
    }
    s.systemTimeLastFrame = engine::Time::realtimeSinceStartup();
  }
  s.duration = v;
}

void PreventSleeping::keepAwake() {
  SleepState& s = st();
  if (s.isSleepModeDisabled) return;
  engine::Screen::setSleepTimeout(engine::SleepTimeout::NeverSleep);
  s.isSleepModeDisabled = true;
}

void PreventSleeping::restore() {
  SleepState& s = st();
  if (!s.isSleepModeDisabled) return;
  engine::Screen::setSleepTimeout(s.originalSleepMode);
  s.isSleepModeDisabled = false;
}

void PreventSleeping::onCreate() {
  if (st().duration < 0.0f && initialDurationSetInInspector > 0.0f) setDuration(initialDurationSetInInspector);
}

void PreventSleeping::onFrame() {
  SleepState& s = st();
  if (engine::Time::frameCount() % 3 != 0 || s.duration <= 0.0f) return;
  const float now = engine::Time::realtimeSinceStartup();
  // A long pause counts as one second at most: a gap of 40 seconds adds 1.
  const float dt = std::clamp(now - s.systemTimeLastFrame, 0.0f, 1.0f);
  s.systemTimeLastFrame = now;
  if (AppInputProbe::current().touchCount > 0) {
    s.timeWithoutInput = 0.0f;
    keepAwake();
    return;
  }
  // Once expired, the timer stands still until a touch or regained focus zeroes it.
  if (s.timeWithoutInput >= s.duration) return;
  s.timeWithoutInput += dt;
  // With a duration of 10, 9.9 idle seconds and a step of 0.2 give 10.1, which restores the saved
  // mode.
  if (s.timeWithoutInput >= s.duration)
    restore();
  else
    keepAwake();
}

void PreventSleeping::onFocus(bool hasFocus) {
  if (hasFocus) st().timeWithoutInput = 0.0f;
}

void PreventSleeping::onDestroy() { restore(); }

void PreventSleeping::reflect(engine::TypeBuilder<PreventSleeping>& t) {
  t.field("initialDurationSetInInspector", &PreventSleeping::initialDurationSetInInspector);
}

}  // namespace Vt::Essentials
