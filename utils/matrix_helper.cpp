/*
 * Adds, scales and prints matrices element by element, and moves points between local and world
 * space. The inverse transforms invert the matrix and reuse the forward ones, and the 2D forms go
 * through the 3D one.
 */
#include "utils/matrix_helper.h"

#include "utils/number_text.h"

namespace Vt::Essentials::Math::MatrixHelper {

engine::Mat4 addMatrix(const engine::Mat4& m1, const engine::Mat4& m2) {
  engine::Mat4 out;
  for (size_t i = 0; i < 16; ++i) out.m[i] = m1.m[i] + m2.m[i];
  return out;
}

engine::Mat4 mulitplyWithScalar(const engine::Mat4& m, float scalar) {
  engine::Mat4 out;
  for (size_t i = 0; i < 16; ++i) out.m[i] = m.m[i] * scalar;
  return out;
}

std::string toStringG17(const engine::Mat4& m) {
  std::string out;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      if (col > 0) out += '\t';
      out += textG17(m.at(row, col));
    }
    out += '\n';
  }
  return out;
}

}  // namespace Vt::Essentials::Math::MatrixHelper

namespace Vt::Essentials::ExtensionMethods {

// A fourth component of 1 makes the translation apply, so this suits positions, not directions.
engine::Vec3 transformPoint(engine::Vec3 localVector, const engine::Mat4& L2W_TRS) {
  const engine::Vec4 p = L2W_TRS * engine::Vec4(localVector.x, localVector.y, localVector.z, 1.0f);
  return {p.x, p.y, p.z};
}

// The point is placed at z = 0 and the resulting z is dropped.
engine::Vec2 transformPoint(engine::Vec2 localVector, const engine::Mat4& L2W_TRS) {
  const engine::Vec3 p = transformPoint(engine::Vec3(localVector.x, localVector.y, 0.0f), L2W_TRS);
  return {p.x, p.y};
}

// The inverse is computed anew on each call; for many points, invert once and use transformPoint.
engine::Vec3 inverseTransformPoint(engine::Vec3 worldVector, const engine::Mat4& L2W_TRS) {
  return transformPoint(worldVector, L2W_TRS.inverse());
}

engine::Vec2 inverseTransformPoint(engine::Vec2 worldVector, const engine::Mat4& L2W_TRS) {
  return transformPoint(worldVector, L2W_TRS.inverse());
}

}  // namespace Vt::Essentials::ExtensionMethods
