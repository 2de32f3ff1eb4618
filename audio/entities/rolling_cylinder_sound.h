// Loops a rolling sound while a round object turns on something: touching at least one
// collider and spinning at least at the threshold.
#pragma once
#include <string>

#include "audio/sonbox/audio_object.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "framework/objects/poolable_reference.h"

namespace engine {
class RigidBody2D;
}

namespace Vt::GameSDK::Audio {

class RollingCylinderSound : public engine::HostBehaviour {
  ENGINE_TYPE(RollingCylinderSound, "Vt.GameSDK.Audio.RollingCylinderSound", engine::HostBehaviour)

 public:
  RollingCylinderSound() = default;
  RollingCylinderSound(const RollingCylinderSound& o)
      : HostBehaviour(o), rollingAudioItem(o.rollingAudioItem), angularVelocityThreshold(o.angularVelocityThreshold) {}

  std::string rollingAudioItem;
  // Degrees per second.
  float angularVelocityThreshold = 5.0f;

  [[nodiscard]] int collidersTouching() const { return collidersTouching_; }
  [[nodiscard]] Sonbox::AudioObject* rollingSound() { return audioObjectReference_.get(); }

 protected:
  void onCreate() override;
  void onFrame() override;
  void onDisable() override;
  void onCollisionBegin(const engine::Collision2D& collision) override;
  void onCollisionEnd(const engine::Collision2D& collision) override;

 private:
  engine::Ref<engine::RigidBody2D> rigidbody_;
  int collidersTouching_ = 0;
  Essentials::PoolableReference<Sonbox::AudioObject> audioObjectReference_;
};

}  // namespace Vt::GameSDK::Audio
