// One walker of the walker performance test, moved by its own frame callback.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class RigidBody2D;
}

namespace Vt::Essentials {

class TestWalkerBehaviour final : public engine::HostBehaviour {
  ENGINE_TYPE(TestWalkerBehaviour, "Vt.Essentials.TestWalkerBehaviour", engine::HostBehaviour)

 public:
  static constexpr engine::Vec2 Direction{1, 0};

  engine::Ref<engine::RigidBody2D> rigidbody2D;
  float speed = 0;

  static void reflect(engine::TypeBuilder<TestWalkerBehaviour>& t);

 protected:
  void onCreate() override;
  void onFrame() override;
};

}  // namespace Vt::Essentials
