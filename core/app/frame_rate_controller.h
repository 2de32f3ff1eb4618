// Runs the application at the low frame rate to save power and at the high one while
// something moves: while requests are open, until a requested deadline, and after input.
#pragma once
#include <cstdint>

#include "core/app/config_essentials.h"
#include "engine/base/math/vec3.h"
#include "framework/singletons/singleton_host_behaviour.h"

namespace Vt::Essentials {

class FrameRateController final : public SingletonHostBehaviour<FrameRateController> {
  ENGINE_TYPE(FrameRateController, "Vt.Essentials.FrameRateController", SingletonHostBehaviour<FrameRateController>)

 public:
  bool disableOnWebGL = false;
  bool mouseOrFingerDownRequestsHighFPS = true;
  bool mouseMoveRequestsHighFPS = false;
  float keepHighFPSForSeconds = 3.0f;
  float highFPSSecondsAtStart = 5.0f;
  bool debugLog = false;

  FrameRateController() = default;
  FrameRateController(const FrameRateController& o);

  // Each acts on the instance and does nothing without one.
  static void beginRequestHighFPS();
  static void endRequestHighFPS();
  static void requestHighFPSForSeconds(float gameTimeDelta);
  static void requestHighFPSForSecondsRealtime(float realTimeDelta);
  static bool isHighFPS();

  // The engine's current vertical-sync count and target frame rate.
  static int setVSync();
  static int setFPS();
  static std::int32_t highFPS() { return Config_Essentials::getHighFPS(); }
  static std::int32_t lowFPS() { return Config_Essentials::getLowFPS(); }
  static Config_Essentials::VSync highVSync() { return Config_Essentials::getHighVSync(); }
  static Config_Essentials::VSync lowVSync() { return Config_Essentials::getLowVSync(); }

  // The vertical-sync count the drivers should present with (the engine keeps no quality
  // settings of its own yet).
  static int vSyncCount();
  static void setVSyncCount(int count);

  bool isEnabledOnCurrentPlatform();
  int requestCounter() const { return _requestHighFPSCounter; }
  float highFPSUntilGameTime() const { return _highFPSUntilGameTime; }
  float highFPSUntilRealTime() const { return _highFPSUntilRealTime; }

  static void resetStatics();
  static void reflect(engine::TypeBuilder<FrameRateController>& t);

 protected:
  void onFrame() override;

 private:
  void perFrame();
  void apply(bool high);

  float _highFPSUntilGameTime = 0.0f;
  float _highFPSUntilRealTime = 0.0f;
  bool _isHighFPS = true;
  std::int32_t _requestHighFPSCounter = 0;
  engine::Vec3 _lastMousePosition;
  std::int32_t _enabledOnCurrentPlatform = -1;
  bool started_ = false;
};

}  // namespace Vt::Essentials
