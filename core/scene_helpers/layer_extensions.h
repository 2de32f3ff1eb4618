// Layer masks from layer names and from the 2D collision matrix.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "engine/physics2d/physics_world.h"

namespace Vt::Essentials::LayerExtensions {

// 0 and an error line for a name no layer has.
std::int32_t nameToLayerBitMask(std::string_view name);
std::int32_t namesToLayerMask(std::span<const std::string> names);

// Every layer the object's layer collides with in its 2D physics world. Header-only so that
// only callers that use 2D physics link it.
inline engine::LayerMask getCollidingLayers(const engine::SceneObject& object) {
  const engine::PhysicsWorld2D& world = engine::PhysicsWorld2D::of(object);
  engine::LayerMask mask;
  for (int layer = 0; layer < 32; ++layer)
    if (!world.getIgnoreLayerCollision(object.layer(), layer)) mask.value |= (1u << layer);
  return mask;
}

}  // namespace Vt::Essentials::LayerExtensions
