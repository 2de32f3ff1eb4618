// Cheat-menu read-out of a polygon collider's path points.
#pragma once
#include <string>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"

namespace Vt::Essentials {

class CheatLogColliderInfo final : public engine::HostBehaviour {
  ENGINE_TYPE(CheatLogColliderInfo, "Vt.Essentials.CheatLogColliderInfo", engine::HostBehaviour)

 public:
  engine::Ref<engine::PolygonCollider2D> collider;

  // "coll null" without a collider; else the points joined by "\n".
  std::string ColliderPoints() const;

  static void reflect(engine::TypeBuilder<CheatLogColliderInfo>& t);
};

}  // namespace Vt::Essentials
