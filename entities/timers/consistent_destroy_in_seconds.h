// Destroys its object a number of simulated seconds after it was enabled (effects, debris),
// or at the next pass when the object was disabled before its time was up.
#pragma once
#include <cstdint>

#include "engine/core/host_behaviour.h"
#include "entities/timers/consistent_destroyable.h"

namespace Morn::Entities {

class ConsistentDestroyInSeconds : public engine::HostBehaviour, public IConsistentDestroyable {
  ENGINE_TYPE(ConsistentDestroyInSeconds, "Morn.Entities.ConsistentDestroyInSeconds", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<ConsistentDestroyInSeconds>& t);

  ConsistentDestroyInSeconds() = default;
  ConsistentDestroyInSeconds(const ConsistentDestroyInSeconds& o) : engine::HostBehaviour(o), seconds(o.seconds) {}

  [[nodiscard]] bool isDestroyed() const override { return isDestroyed_; }
  [[nodiscard]] engine::SceneObject& destroyableObject() override { return sceneObject(); }
  [[nodiscard]] bool requiresDestruction() const override;

  [[nodiscard]] int32_t startStep() const { return startStep_; }
  [[nodiscard]] bool requiresImmediateDestruction() const { return requiresImmediateDestruction_; }

  // Simulated lifetime after enabling.
  float seconds = 0.0f;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  int32_t startStep_ = 0;
  bool requiresImmediateDestruction_ = false;
  bool isDestroyed_ = false;
};

}  // namespace Morn::Entities
