/*
 * Holds the quality values in one process-wide state and announces changes to them. Setters first
 * bring numbers into range and then pass through store, which compares, writes and raises the
 * event in that order.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/base/static_reset.h"

namespace engine {

namespace {

struct State {
  int antiAliasing = 0;
  ShadowQuality shadows = ShadowQuality::All;
  ShadowResolution shadowResolution = ShadowResolution::Medium;
  ShadowProjection shadowProjection = ShadowProjection::StableFit;
  int vSyncCount = 1;
  int msaaSampleCount = 1;
  float renderScale = 1.0f;
};

// A function-local static is built on first use, so it's ready even for calls made during static
// initialisation.
State& state() {
  static State s;
  return s;
}

template <class T>
void store(T& member, T value) {
  // Setting the current value again is silent. The comparison sees the limited value: a vSyncCount
  // of 9 becomes 4, and a following 4 raises nothing.
  if (member == value) return;
  member = value;
  QualitySettings::changed().invoke();
}

const StaticResetEntry kReset{"engine::QualitySettings", [] { QualitySettings::reset(); }};

}  // namespace

int QualitySettings::antiAliasing() { return state().antiAliasing; }
void QualitySettings::setAntiAliasing(int samples) { store(state().antiAliasing, std::max(0, samples)); }
ShadowQuality QualitySettings::shadows() { return state().shadows; }
void QualitySettings::setShadows(ShadowQuality q) { store(state().shadows, q); }
ShadowResolution QualitySettings::shadowResolution() { return state().shadowResolution; }
void QualitySettings::setShadowResolution(ShadowResolution r) { store(state().shadowResolution, r); }
ShadowProjection QualitySettings::shadowProjection() { return state().shadowProjection; }
void QualitySettings::setShadowProjection(ShadowProjection p) { store(state().shadowProjection, p); }
int QualitySettings::vSyncCount() { return state().vSyncCount; }
void QualitySettings::setVSyncCount(int count) { store(state().vSyncCount, std::clamp(count, 0, 4)); }
int QualitySettings::msaaSampleCount() { return state().msaaSampleCount; }
void QualitySettings::setMsaaSampleCount(int samples) { store(state().msaaSampleCount, std::max(1, samples)); }
float QualitySettings::renderScale() { return state().renderScale; }
void QualitySettings::setRenderScale(float scale) {
  // clamp would let NaN through, and since NaN never equals itself, store would then raise the
  // event at every call.
  if (std::isnan(scale)) return;
  store(state().renderScale, std::clamp(scale, kMinRenderScale, 1.0f));
}

Event<>& QualitySettings::changed() {
  static Event<> e;
  return e;
}

// Restores the defaults directly, without raising changed; subscribers stay attached.
void QualitySettings::reset() { state() = State{}; }

}  // namespace engine
