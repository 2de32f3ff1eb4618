/*
 * Reads the default physics world's gravity once, at construction; later changes to that world are
 * not followed.
 */
#include "tactics/trajectory/trajectory_data.h"

#include "engine/physics2d/physics_world.h"

namespace Morn::Trajectory {

TrajectoryData::TrajectoryData() : Gravity(engine::PhysicsWorld2D::defaultWorld().gravity()) {}

}  // namespace Morn::Trajectory
