// The launch values of the aim preview: launch velocity, per-step acceleration and the world
// point the preview starts from. Shared by the aim widgets (which change it in place and call
// setChanged) and the trajectory calculator (which recomputes on each change).
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "framework/queue/dependency_object.h"

namespace Morn::Trajectory {

class TrajectoryData : public Vt::Essentials::DependencyObject {
 public:
  // Gravity starts as the default physics world's gravity.
  TrajectoryData();
  TrajectoryData(engine::Vec2 force, engine::Vec2 gravity, engine::Vec3 origin = {})
      : Force(force), Gravity(gravity), Origin(origin) {}

  // Launch velocity in world units per second; a straight preview uses only its direction.
  engine::Vec2 Force{1.0f, 0.0f};
  // Zero draws a straight line.
  engine::Vec2 Gravity;
  // Every computed point is relative to it.
  engine::Vec3 Origin{};
};

}  // namespace Morn::Trajectory
