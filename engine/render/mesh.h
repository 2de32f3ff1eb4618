// Mesh: run-time triangle geometry in object space with per-vertex colours and uvs.
#pragma once
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"

namespace engine {

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<Color> colors;  // empty: white
  std::vector<Vec2> uv;       // empty: (0, 0)
  std::vector<int> triangles; // groups of three vertex indices

  void clear() {
    vertices.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
  }
};

}  // namespace engine
