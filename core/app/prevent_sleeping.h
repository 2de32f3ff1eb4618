// Keeps the screen from dimming while the player touches it, and gives the system's own
// sleep setting back after a configurable time without touch.
#pragma once
#include "engine/core/host_behaviour.h"

namespace Vt::Essentials {

class PreventSleeping final : public engine::HostBehaviour {
  ENGINE_TYPE(PreventSleeping, "Vt.Essentials.PreventSleeping", engine::HostBehaviour)

 public:
  float initialDurationSetInInspector = 0.0f;

  // Seconds without touch after which the system setting is back; 0 or less switches it off.
  static float duration();
  static void setDuration(float v);
  static bool isSleepModeDisabled();
  static float timeWithoutInput();

  static void resetStatics();
  static void reflect(engine::TypeBuilder<PreventSleeping>& t);

 protected:
  void onCreate() override;
  void onFrame() override;
  void onFocus(bool hasFocus) override;
  void onDestroy() override;

 private:
  static void keepAwake();
  static void restore();
};

}  // namespace Vt::Essentials
