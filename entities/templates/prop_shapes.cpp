/*
 * Builds flat coloured meshes by appending vertices, one colour per vertex and triangle indices to
 * a mesh, so several shapes can share one mesh, while box and disc wrap the same appending in a
 * fresh mesh.
 */
#include "entities/templates/prop_shapes.h"

#include <cmath>

namespace Morn::Entities::Templates::Shapes {

void addBox(engine::Mesh& mesh, engine::Vec2 center, engine::Vec2 size, engine::Color bottom, engine::Color top) {
  // Taken before the pushes: indices count from the start of the whole mesh, so a box added after
  // 4 vertices uses 4 to 7.
  const int first = static_cast<int>(mesh.vertices.size());
  const engine::Vec2 h{size.x * 0.5f, size.y * 0.5f};
  mesh.vertices.push_back({center.x - h.x, center.y - h.y, 0.0f});
  mesh.vertices.push_back({center.x - h.x, center.y + h.y, 0.0f});
  mesh.vertices.push_back({center.x + h.x, center.y + h.y, 0.0f});
  mesh.vertices.push_back({center.x + h.x, center.y - h.y, 0.0f});
  // Same order as the corners above: lower left, upper left, upper right, lower right.
  mesh.colors.insert(mesh.colors.end(), {bottom, top, top, bottom});
  mesh.triangles.insert(mesh.triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void addDisc(engine::Mesh& mesh, engine::Vec2 center, float radius, int segments, engine::Color inner,
             engine::Color rim) {
  const int first = static_cast<int>(mesh.vertices.size());
  mesh.vertices.push_back({center.x, center.y, 0.0f});
  mesh.colors.push_back(inner);
  for (int i = 0; i < segments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    mesh.vertices.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a), 0.0f});
    mesh.colors.push_back(rim);
    // The modulo closes the ring on the first rim vertex: with 18 segments, the last slice (i =
    // 17) joins first + 18 to first + 1.
    mesh.triangles.insert(mesh.triangles.end(), {first, first + 1 + i, first + 1 + (i + 1) % segments});
  }
}

std::shared_ptr<engine::Mesh> box(engine::Vec2 center, engine::Vec2 size, engine::Color bottom, engine::Color top) {
  auto m = std::make_shared<engine::Mesh>();
  addBox(*m, center, size, bottom, top);
  return m;
}

std::shared_ptr<engine::Mesh> disc(float radius, int segments, engine::Color inner, engine::Color rim) {
  auto m = std::make_shared<engine::Mesh>();
  addDisc(*m, {0.0f, 0.0f}, radius, segments, inner, rim);
  return m;
}

}  // namespace Morn::Entities::Templates::Shapes
