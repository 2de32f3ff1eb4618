// Scene components of the level templates that exist so far: the shape of a terrain block or
// of an area, sized from the level file, and the level's building budget.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "scenes/serialization/scene_attributes.h"

namespace Vt::GameSDK::LevelTemplates {

// Sizes the box collider on its object (width, height in plane units) once the file's values
// are in; solid for terrain, a trigger for areas.
class LevelBoxShape : public engine::HostBehaviour, public Serializer::IVtSceneDeserializationListener {
  ENGINE_TYPE(LevelBoxShape, "Vt.GameSDK.LevelTemplates.LevelBoxShape", engine::HostBehaviour)

 public:
  static constexpr float kMaxSize = 1.0e5f;
  engine::Vec2 size{1.0f, 1.0f};
  // Sizes outside (0, kMaxSize] or not finite are replaced by 1 x 1 (logged).
  void apply();
  void onObjectDeserialized(bool) override { apply(); }
  void onSceneDeserialized(bool) override {}
};

// Which end of the level an area is (finish or death), for the level flow.
class LevelArea : public engine::HostBehaviour, public Serializer::ISerializableReference {
  ENGINE_TYPE(LevelArea, "Vt.GameSDK.LevelTemplates.LevelArea", engine::HostBehaviour)

 public:
  enum class Kind : int32_t { Finish = 0, Death = 1 };
  Kind kind = Kind::Finish;
  int32_t refID = -1;
  int32_t getRefID() const override { return refID; }
  void setRefID(int32_t id) override { refID = id; }
};

// The level's total building budget (until the bridge's own budget provider takes over).
class LevelBudget : public engine::HostBehaviour {
  ENGINE_TYPE(LevelBudget, "Vt.GameSDK.LevelTemplates.LevelBudget", engine::HostBehaviour)

 public:
  int32_t budget = 10000;
};

}  // namespace Vt::GameSDK::LevelTemplates
