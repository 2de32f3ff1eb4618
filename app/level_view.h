// The playable level screen: the construction view over the read level (terrain drawn as
// filled shapes, the anchors as joints), the bridge's materials and services, building with
// mouse, touch or controller through the bridge builder, and a small build HUD (budget left,
// Build/Simulate, undo, redo). The bridge is kept by the scene's constructions: stored when a
// run starts and rebuilt after every snapshot-0 restore; "auto" comes back on the next visit.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/vt_button.h"
#include "input/cursor/cursor_position.h"
#include "input/manipulation/element_manipulator.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/budget/fixed_budget_provider.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/configs/construction_element_config.h"

namespace engine {
class SceneBuilder;
class TypeRegistry;
namespace ui {
class Text;
}
}  // namespace engine

namespace app {

struct SceneFrame;

inline constexpr const char* kIngameLayer = "Ingame";
inline constexpr const char* kBuildMode = "BuildMode";
inline constexpr const char* kSimulateMode = "SimulateMode";
// HUD positions (pixels from the screen centre) for scripted input.
inline constexpr float kHudY = -220.0f;
inline constexpr float kModeButtonX = 270.0f;
inline constexpr float kUndoX = -330.0f;
inline constexpr float kRedoX = -210.0f;

// The level's link and joint materials, with their object templates.
class LevelMaterials : public engine::HostBehaviour {
  ENGINE_TYPE(LevelMaterials, "App.LevelMaterials", engine::HostBehaviour)

 public:
  std::shared_ptr<Vt::VavaveReriRIZ::VidadeJointElementConfig> joint;
  std::shared_ptr<Vt::VavaveReriRIZ::VidadeLinkElementConfig> road;
};

// Draws every terrain block and area of the read level as a filled shape on the plane, and
// hands the level's budget to the bridge's budget provider.
class LevelTerrainView : public engine::HostBehaviour {
  ENGINE_TYPE(LevelTerrainView, "App.LevelTerrainView", engine::HostBehaviour)

 public:
  engine::Ref<Vt::VavaveReriRIZ::FixedBudgetProvider> budgetProvider;
  [[nodiscard]] int shownShapes() const { return shown_; }

 protected:
  void onEnable() override;

 private:
  void rebuild();
  int shown_ = 0;
};

// Press on a joint or anchor, drag, release: the builder previews and builds the link. Mouse,
// the first finger, or the controller's A button at the cursor. It counts as a busy
// manipulation tool while a link is dragged, so the camera does not pan meanwhile.
class LevelBuildInput : public engine::HostBehaviour, public Vt::GameSDK::IElementManipulator {
  ENGINE_TYPE(LevelBuildInput, "App.LevelBuildInput", engine::HostBehaviour)

 public:
  engine::Ref<engine::Camera> camera;
  engine::Ref<Vt::GameSDK::Cursor::CursorPosition> cursor;  // where the controller points
  engine::Ref<Vt::VavaveReriRIZ::VidadeBuilder> builder;
  engine::Ref<LevelMaterials> materials;
  float pickRadius_PS = 0.6f;
  float dragStartPixels = 6.0f;

  // Plane-position forms of the pointer, for tests and other input sources.
  bool press(engine::Vec2 position_PS);
  void drag(engine::Vec2 position_PS, bool dragStarted);
  void release();

  const std::string& ManipulatorIdentifier() const override;
  bool IsManipulating() override { return building_; }
  void Cancel() override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  bool toPlane(engine::Vec2 screen, engine::Vec2& plane) const;
  bool building_ = false;
  engine::Vec2 pressScreen_;
  bool dragStarted_ = false;
};

// Switches the "Ingame" layer between "BuildMode" and "SimulateMode"; the caption follows.
class LevelModeButton : public Vt::Essentials::VtButton<> {
  ENGINE_TYPE(LevelModeButton, "App.LevelModeButton", Vt::Essentials::VtButton<>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override;
  void onFrame() override;

 private:
  engine::Ref<Vt::Essentials::StateManager> states_;
  bool simulating_ = false;
  bool captionSet_ = false;
};

// "Budget left: N" from the budget handler, rewritten only when the figure changes.
class LevelBudgetText : public engine::HostBehaviour {
  ENGINE_TYPE(LevelBudgetText, "App.LevelBudgetText", engine::HostBehaviour)

 protected:
  void onFrame() override;

 private:
  int shown_ = -1;
  int total_ = -1;
};

void registerLevelViewTypes(engine::TypeRegistry& types);
// Adds the level view to the level scene built in `frame`.
void buildLevelView(engine::SceneBuilder& b, const SceneFrame& frame);

}  // namespace app
