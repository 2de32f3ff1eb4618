// Flat coloured meshes the prop templates draw with: boxes, discs and rings in an object's
// local plane, built once per template and shared by every instance.
#pragma once
#include <memory>

#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/render/mesh.h"

namespace Morn::Entities::Templates::Shapes {

// Adds an axis-aligned box of `size` around `center`, `bottom` colour below, `top` above.
void addBox(engine::Mesh& mesh, engine::Vec2 center, engine::Vec2 size, engine::Color bottom, engine::Color top);
// Adds a disc of `segments` slices, `inner` at the centre fading to `rim` at the edge.
void addDisc(engine::Mesh& mesh, engine::Vec2 center, float radius, int segments, engine::Color inner,
             engine::Color rim);

[[nodiscard]] std::shared_ptr<engine::Mesh> box(engine::Vec2 center, engine::Vec2 size, engine::Color bottom,
                                                engine::Color top);
[[nodiscard]] std::shared_ptr<engine::Mesh> disc(float radius, int segments, engine::Color inner, engine::Color rim);

}  // namespace Morn::Entities::Templates::Shapes
