// One deformable mesh of a vehicle's body: its vertices at creation and one colour per vertex
// whose red channel is that vertex's damage (0 intact, 1 fully damaged), read by the body's
// drawing. Setting the colours also writes them into the mesh.
#pragma once
#include <memory>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Morn::Entities::Vehicle {

struct VehicleDamageZoneMesh {
  // Green 1, no damage.
  static constexpr engine::Color kIntact{0.0f, 1.0f, 0.0f, 0.0f};

  engine::Ref<engine::MeshRenderer> meshFilter;
  std::shared_ptr<engine::Mesh> mesh;
  std::vector<engine::Vec3> initialVertices;

  // Takes the renderer's mesh as its own instance (templates and copies keep theirs) and
  // starts every vertex intact.
  void initialize();
  [[nodiscard]] const std::vector<engine::Color>& colors() const { return colors_; }
  void setColors(const std::vector<engine::Color>& value);
  // Mutable access for the damage pass; `applyColors` then writes them into the mesh.
  [[nodiscard]] std::vector<engine::Color>& editColors() { return colors_; }
  void applyColors();

 private:
  std::vector<engine::Color> colors_;
};

}  // namespace Morn::Entities::Vehicle
