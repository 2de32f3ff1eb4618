// Plain value records for the kinds the value serializer stores that the engine has no
// type for yet (meshes, joint settings, rectangles, layer masks, bit arrays).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/base/curves/animation_curve.h"
#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/base/math/vec4.h"

namespace Vt::Serializer {

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  bool operator==(const Rect&) const = default;
};

struct LayerMask {
  int32_t value = 0;
  bool operator==(const LayerMask&) const = default;
};

struct JointTranslationLimits2D {
  float min = 0.0f, max = 0.0f;
  bool operator==(const JointTranslationLimits2D&) const = default;
};

// Angles in degrees.
struct JointAngleLimits2D {
  float min = 0.0f, max = 0.0f;
  bool operator==(const JointAngleLimits2D&) const = default;
};

struct JointMotor2D {
  float motorSpeed = 0.0f, maxMotorTorque = 0.0f;
  bool operator==(const JointMotor2D&) const = default;
};

using engine::AnimationCurve;
using engine::Keyframe;

// Only the multiplier and the maximum curve are stored; the reader gives curve mode.
struct MinMaxCurve {
  float curveMultiplier = 1.0f;
  std::optional<AnimationCurve> curveMax;
  bool operator==(const MinMaxCurve&) const = default;
};

struct SubMesh {
  std::vector<int32_t> indices;
  int32_t topology = 0;  // 0 triangles, 2 quads, 3 lines, 4 line strip, 5 points
  bool operator==(const SubMesh&) const = default;
};

struct Mesh {
  std::vector<engine::Vec3> vertices;
  std::vector<engine::Color> colors;
  std::vector<engine::Vec3> normals;
  std::vector<engine::Vec4> tangents;
  std::array<std::vector<engine::Vec2>, 4> uv;
  std::vector<SubMesh> subMeshes;
};

// Bits stored in whole bytes; reading gives a multiple of 8 bits.
struct BitArray {
  std::vector<bool> bits;
  bool operator==(const BitArray&) const = default;
};

// A type a save may name. Only registered types resolve (a closed list: data never
// chooses an arbitrary type).
struct HostTypeInfo {
  std::string fullName;
  std::type_index id;
};

class HostTypeRegistry {
 public:
  template <class T>
  static const HostTypeInfo& add(const std::string& fullName) {
    return add(fullName, std::type_index(typeid(T)));
  }
  static const HostTypeInfo& add(const std::string& fullName, std::type_index id);
  // None for a name never registered.
  static const HostTypeInfo* find(const std::string& fullName);
  static void clear();
};

}  // namespace Vt::Serializer
