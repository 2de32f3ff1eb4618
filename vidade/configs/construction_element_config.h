// What a buildable bridge element is: its price, its object template, its catalog entry and, for
// link materials, the physics values, buildable lengths, strut material and toggle successor.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/math/color.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture_2d.h"
#include "simulation/solver/vidade_physics_parameters.h"

namespace Vt::VavaveReriRIZ {

class ConstructionElementConfig {
 public:
  virtual ~ConstructionElementConfig() = default;

  std::int32_t id = 0;  // stored in saved bridges
  std::string displayName;
  // The localisation key of the name the build menu shows; blank: `displayName` as it stands.
  std::string displayNameKey;
  std::int32_t costs = 0;  // a joint's price, or a link's price per plane unit of length
  engine::Ref<engine::SceneObject> prefab;
  std::shared_ptr<engine::Sprite> icon;  // the build menu's picture, or none
  std::string elementDeletedSceneEvent = "ElementDeleted";
};

class VidadeJointElementConfig : public ConstructionElementConfig {
 public:
  float mass = 1.0f;  // the joint's own solver mass
};

class VidadeLinkElementConfig : public ConstructionElementConfig {
 public:
  static constexpr float kLinkLengthEpsilon = 0.01f;

  engine::Ref<engine::SceneObject> previewPrefab;
  std::shared_ptr<ConstructionElementConfig> jointConfig;  // joints created at free ends
  bool dynamicBody = false;
  VidadePhysics::VidadeLinkParameters physicsParams;
  float minBuildLength = 1.0f;
  float maxBuildLength = 5.0f;
  float addToLengthForCost = 0.0f;
  // Non-owning: materials reference each other in chains and loops.
  VidadeLinkElementConfig* autoBuildConfig = nullptr;
  VidadeLinkElementConfig* toggleTarget = nullptr;
  // The material's own colour when drawn; none draws the renderer's look for its kind.
  std::optional<engine::Color> drawColor;
  // How the bridge renderer draws the material (a cable material is drawn as a cable).
  enum class DrawStyle : std::int32_t { Planks, Girder, Cable };
  DrawStyle drawStyle = DrawStyle::Planks;
  std::string linkBuiltSceneEvent = "LinkBuilt";
  std::string linkToggledToSceneEvent = "LinkToggledTo";

  // (addToLengthForCost + length) x costs in single precision, halves to even.
  [[nodiscard]] std::int32_t actualBuildCosts(float length) const;
  [[nodiscard]] bool isTooShort(float length) const { return length < minBuildLength - kLinkLengthEpsilon; }
  [[nodiscard]] bool isTooLong(float length) const { return maxBuildLength + kLinkLengthEpsilon < length; }
  [[nodiscard]] bool canBeBuilt(float requiredLength, std::int32_t availableBudget) const;
  // The first material after this one along the toggle chain that can be built; null when the
  // chain ends or returns to this one. The walk is bounded, so a chain that loops elsewhere ends too.
  [[nodiscard]] VidadeLinkElementConfig* getNextPossibleToggleTarget(float requiredLength,
                                                                     std::int32_t availableBudget) const;
};

// Marks cable materials (drawn as sagging cables).
class VidadeCableElementConfig : public VidadeLinkElementConfig {};

}  // namespace Vt::VavaveReriRIZ
