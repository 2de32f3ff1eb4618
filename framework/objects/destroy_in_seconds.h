// Destroys its object (or the object of an override transform) through the pool once a set
// game time has passed since it was enabled.
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Vt::Essentials {

class DestroyInSeconds : public engine::HostBehaviour {
  ENGINE_TYPE(DestroyInSeconds, "Vt.Essentials.DestroyInSeconds", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<DestroyInSeconds>& t);

  DestroyInSeconds() = default;
  DestroyInSeconds(const DestroyInSeconds& o)
      : engine::HostBehaviour(o), seconds(o.seconds), transformOverride(o.transformOverride) {}

  float seconds = 0.0f;
  engine::Ref<engine::Transform> transformOverride;
  float startTime = 0.0f;
  bool destroyed = false;

 protected:
  void onEnable() override;
  void onFrame() override;
  void onDestroy() override;
};

}  // namespace Vt::Essentials
