// Pairs of colliders that never collide with each other (a rider and its vehicle, for
// example); applied when enabled and left in place when disabled.
#pragma once
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"

namespace Morn::Entities::Humanoid {

class IgnoreCollision : public engine::HostBehaviour {
  ENGINE_TYPE(IgnoreCollision, "Morn.Entities.Humanoid.IgnoreCollision", engine::HostBehaviour)

 public:
  struct Pair {
    engine::Ref<engine::Collider2D> collider1;
    engine::Ref<engine::Collider2D> collider2;
  };

  static void reflect(engine::TypeBuilder<IgnoreCollision>& t);

  IgnoreCollision() = default;
  IgnoreCollision(const IgnoreCollision& o) : engine::HostBehaviour(o), pairs(o.pairs) {}

  std::vector<Pair> pairs;

 protected:
  void onEnable() override;
};

}  // namespace Morn::Entities::Humanoid
