// Turns the player's drag from a joint into a link: a validated preview follows the free end
// (held to the material's reach, snapped to a joint or the grid), and on release the link and
// its automatic struts are built as one undo step. Works on construction-plane positions; the
// cursor side hands them in.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/states/state_manager.h"
#include "input/manipulation/element_manipulator.h"
#include "vidade/builder/vidade_link_validation.h"
#include "vidade/configs/construction_element_config.h"

namespace Vt::VavaveReriRIZ {

class VidadeJoint;
class VidadeLinkComponent;

class VidadeBuilder : public Essentials::SingletonInitializationBehaviour<VidadeBuilder>,
                      public VidadeLinkValidation,
                      public GameSDK::IElementManipulator {
  ENGINE_TYPE(VidadeBuilder, "Vt.VavaveReriRIZ.VidadeBuilder", Essentials::SingletonInitializationBehaviour<VidadeBuilder>)

 public:
  enum class BuildState : std::int32_t { ReadyToBuild = 0, BuildPrepared = 1, Building = 2 };

  struct BuildingElementMeta {
    std::shared_ptr<VidadeLinkElementConfig> linkConfig;
    bool isPreviewElement = false;
    BuildingResult validity = BuildingResult::Unknown;
    engine::Ref<VidadeJoint> startJoint;
    engine::Ref<VidadeJoint> endJoint;
    engine::Vec2 buildingStartPosition_PS;
    engine::Vec2 buildingEndPosition_PS;
    [[nodiscard]] bool isValid() const { return validity == BuildingResult::Ok; }
  };

  VidadeBuilder() = default;
  VidadeBuilder(const VidadeBuilder& o);
  static void reflect(engine::TypeBuilder<VidadeBuilder>& t);

  // Authored.
  std::string stateManagerName;
  Essentials::LayerState buildingState{"", ""};  // empty layer: building is always allowed
  std::string startBuildEventId = "StartBuild";
  std::string cancelBuildEventId = "CancelBuild";
  float jointSnapRadius_PS = 0.5f;  // how close the free end must come to a joint to snap to it

  // Scene events for sounds and effects: id, position, and the object it concerns (or null).
  engine::Event<const std::string&, engine::Vec3, engine::SceneObject*> SceneEvent;

  [[nodiscard]] BuildState buildState() const { return state_; }
  // The layer is in `buildingState` (always true without a building layer).
  [[nodiscard]] bool inBuildingState() const;
  [[nodiscard]] const BuildingElementMeta& buildMeta() const { return buildMeta_; }
  [[nodiscard]] const VidadeLinkElementConfig* currentVidadeLinkElementConfig() const { return buildMeta_.linkConfig.get(); }

  void prepareBuildingElement(VidadeJoint* startJoint, std::shared_ptr<VidadeLinkElementConfig> material);
  // The free end's plane position; `dragStarted` tells whether the cursor moved the minimum
  // distance from where the press began.
  void updateElementEndPoint(engine::Vec2 target_PS, bool dragStarted);
  // Builds (or cancels) and returns the joint at the end, or null.
  VidadeJoint* endBuildingElement(bool autoBuild);
  void cancelBuild();
  void cancel() { cancelBuild(); }

  // As a manipulator: busy from preparing to the end of the build; an outside cancel (an undo,
  // another tool) ends it.
  [[nodiscard]] const std::string& ManipulatorIdentifier() const override;
  [[nodiscard]] bool IsManipulating() override { return state_ != BuildState::ReadyToBuild; }
  void Cancel() override { cancelBuild(); }

  [[nodiscard]] engine::Vec2 alignToNearestGridPointOrJoint(engine::Vec2 src, engine::Vec2 dst, float maxBuildLength) const;
  static VidadeLinkComponent* addLink(BuildingElementMeta meta, bool addToUndoStack);
  // The price of the joints building `meta` would create (each end without a real joint).
  [[nodiscard]] static std::int32_t newJointCosts(const BuildingElementMeta& meta);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void setBuildState(BuildState state);
  void updateBuildingElement();
  static void destroyPreviews();

  engine::Ref<Essentials::StateManager> stateManager_;
  BuildingElementMeta buildMeta_;
  BuildState state_ = BuildState::ReadyToBuild;
};

}  // namespace Vt::VavaveReriRIZ
