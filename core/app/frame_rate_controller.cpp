/*
 * Switches the application between a high and a low frame rate, together with the matching
 * vertical-sync count. High holds while at least one of three requests is active: the begin/end
 * counter, a deadline in game time or a deadline in real time. The static request calls only
 * record their wish on the existing controller and do nothing without one; onFrame() weighs them
 * up, and apply() writes the settings.
 */
#include "core/app/frame_rate_controller.h"

#include <algorithm>
#include <string>

#include "core/app/app_input_probe.h"
#include "core/app/platform_helper.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/loop/application.h"
#include "engine/loop/time.h"

namespace Vt::Essentials {

namespace {
// The reset entry is created together with the count on first use, and puts it back to 1.
int& vsyncRef() {
  static int v = 1;
  static engine::StaticResetEntry reset{"FrameRateController.vSyncCount", [] { v = 1; }};
  return v;
}
}  // namespace

// Copies the settings only. The request counter, the deadlines and the start flag are not taken
// over, so a copy does not inherit requests that nobody would end on it.
FrameRateController::FrameRateController(const FrameRateController& o)
    : SingletonHostBehaviour<FrameRateController>(o),
      disableOnWebGL(o.disableOnWebGL),
      mouseOrFingerDownRequestsHighFPS(o.mouseOrFingerDownRequestsHighFPS),
      mouseMoveRequestsHighFPS(o.mouseMoveRequestsHighFPS),
      keepHighFPSForSeconds(o.keepHighFPSForSeconds),
      highFPSSecondsAtStart(o.highFPSSecondsAtStart),
      debugLog(o.debugLog) {}

int FrameRateController::vSyncCount() { return vsyncRef(); }
void FrameRateController::setVSyncCount(int count) { vsyncRef() = count; }
void FrameRateController::resetStatics() { vsyncRef() = 1; }

void FrameRateController::beginRequestHighFPS() {
  // Animators call this from every scene, also from scenes without a controller.
  if (FrameRateController* c = doesInstanceExist()) c->_requestHighFPSCounter += 1;
}

void FrameRateController::endRequestHighFPS() {
  FrameRateController* c = doesInstanceExist();
  if (!c) return;
  // An unmatched end must not push the counter below zero: from -1 the next begin would only reach
  // 0, and its request would be lost.
  if (c->_requestHighFPSCounter <= 0) {
    engine::Log::warning("[FrameRateController] EndRequestHighFPS() without prior BeginRequestHighFPS()", c);
    return;
  }
  c->_requestHighFPSCounter -= 1;
}

void FrameRateController::requestHighFPSForSeconds(float gameTimeDelta) {
  if (FrameRateController* c = doesInstanceExist())
    c->_highFPSUntilGameTime = std::max(c->_highFPSUntilGameTime, engine::Time::time() + gameTimeDelta);
}

void FrameRateController::requestHighFPSForSecondsRealtime(float realTimeDelta) {
  if (FrameRateController* c = doesInstanceExist())
    c->_highFPSUntilRealTime =
        std::max(c->_highFPSUntilRealTime, engine::Time::realtimeSinceStartup() + realTimeDelta);
}

bool FrameRateController::isHighFPS() {
  FrameRateController* c = doesInstanceExist();
  return c && c->_isHighFPS;
}

int FrameRateController::setVSync() { return vSyncCount(); }
int FrameRateController::setFPS() { return engine::Application::targetFrameRate(); }

bool FrameRateController::isEnabledOnCurrentPlatform() {
  // A negative value means not yet determined. The answer is then kept, so changing disableOnWebGL
  // after the first query has no effect.
  if (_enabledOnCurrentPlatform < 0)
    _enabledOnCurrentPlatform = (PlatformHelper::getPlatform() == PlatformHelper::Platform::WebGL && disableOnWebGL) ? 0 : 1;
  return _enabledOnCurrentPlatform == 1;
}

void FrameRateController::onFrame() {
  if (!started_) {
    started_ = true;
    // With the flag cleared, apply(true) cannot take its early return, so the settings are written
    // even if they already match.
    _isHighFPS = false;
    apply(true);
    // Must come before perFrame(), which would otherwise drop to the low rate in this same frame
    // unless another request is active.
    requestHighFPSForSeconds(highFPSSecondsAtStart);
  }
  perFrame();
}

void FrameRateController::perFrame() {
  if (!isEnabledOnCurrentPlatform()) return;
  const AppInputState in = AppInputProbe::current();
  bool input = mouseOrFingerDownRequestsHighFPS &&
               (in.anyKeyOrButtonHeld || in.touchCount > 0 || in.mouseScrollDelta != 0.0f);
  if (mouseMoveRequestsHighFPS && in.mousePosition != _lastMousePosition) {
    // Remembering the position makes a single move count once; the deadline set below carries the
    // high rate on from there.
    _lastMousePosition = in.mousePosition;
    input = true;
  }
  // Input acts only through this deadline, so with a keep time of 0 or less it does not raise the
  // rate.
  if (input && keepHighFPSForSeconds > 0.0f) requestHighFPSForSecondsRealtime(keepHighFPSForSeconds);
  const bool high = _requestHighFPSCounter > 0 || _highFPSUntilRealTime > engine::Time::realtimeSinceStartup() ||
                    _highFPSUntilGameTime > engine::Time::time();
  apply(high);
}

void FrameRateController::apply(bool high) {
  if (!isEnabledOnCurrentPlatform()) return;
  const int fps = high ? highFPS() : lowFPS();
  const int vsync = static_cast<int>(high ? highVSync() : lowVSync());
  // Compares the current settings as well as the flag, so a changed configuration value or a rate
  // set elsewhere is put right on the next frame, while an unchanged state writes and logs
  // nothing.
  if (_isHighFPS == high && engine::Application::targetFrameRate() == fps && vSyncCount() == vsync) return;
  _isHighFPS = high;
  setVSyncCount(vsync);
  engine::Application::setTargetFrameRate(fps);
  if (debugLog)
    engine::Log::info(std::string("[FrameRateController] Set Framerate to ") + (high ? "high" : "low") + "(" +
                          std::to_string(fps) + ") with vsync: " + std::to_string(vsync),
                      this);
}

void FrameRateController::reflect(engine::TypeBuilder<FrameRateController>& t) {
  t.field("disableOnWebGL", &FrameRateController::disableOnWebGL);
  t.field("mouseOrFingerDownRequestsHighFPS", &FrameRateController::mouseOrFingerDownRequestsHighFPS);
  t.field("mouseMoveRequestsHighFPS", &FrameRateController::mouseMoveRequestsHighFPS);
  t.field("keepHighFPSForSeconds", &FrameRateController::keepHighFPSForSeconds);
  t.field("highFPSSecondsAtStart", &FrameRateController::highFPSSecondsAtStart);
  t.field("debugLog", &FrameRateController::debugLog);
}

}  // namespace Vt::Essentials
