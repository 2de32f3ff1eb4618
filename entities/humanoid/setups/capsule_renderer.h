// A plain drawing of a humanoid's upright capsule (torso capsule and head circle) in the colour
// of its kind, so sandboxes and debug views can show humanoids without their artwork.
#pragma once
#include <array>
#include <cstddef>

#include "engine/base/math/color.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "entities/humanoid/setups/capsule.h"

namespace Morn::Entities::Humanoid {

class CapsuleRenderer : public engine::Renderer {
  ENGINE_TYPE(CapsuleRenderer, "Morn.Entities.Humanoid.CapsuleRenderer", engine::Renderer)

 public:
  static void reflect(engine::TypeBuilder<CapsuleRenderer>& t);
  static constexpr int kArcSegments = 8;
  static constexpr int kCircleSegments = 16;
  // Torso: a centre plus both half circles; head: a centre plus its rim.
  static constexpr std::size_t kMaxVertices = 1 + 2 * (kArcSegments + 1) + 1 + kCircleSegments;
  static constexpr std::size_t kMaxIndices = 3 * (2 * (kArcSegments + 1) + kCircleSegments);

  // Survivors green, zombies grey-green, enemy humans red; the head a lighter shade.
  [[nodiscard]] static engine::Color kindColor(const PhysicsEntity_Humanoid* humanoid);
  // Fills the triangles of the torso and head in world space; returns the vertex count.
  std::size_t buildTriangles(const Capsule& capsule, engine::Color torso, engine::Color head, std::size_t& indexCount);

  [[nodiscard]] engine::Vec3 sortPoint() const override;
  void draw(engine::RenderDevice& device, const engine::Camera& camera, engine::WorldDrawBuffers& buffers) override;

  engine::Ref<Capsule> capsule;

  // Scratch filled per draw, never resized.
  std::array<engine::Vec3, kMaxVertices> vertices{};
  std::array<engine::Color, kMaxVertices> colors{};
  std::array<int, kMaxIndices> indices{};
};

}  // namespace Morn::Entities::Humanoid
