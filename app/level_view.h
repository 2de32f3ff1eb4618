// The playable level screen: the construction view over the read level (terrain drawn as
// filled shapes, the anchors as joints), the bridge's materials and services, the bridge's own
// input (cursor snappers, input delegators and handlers: build by press-drag-release, delete by
// a double tap, with mouse, touch or controller), and a small build HUD (budget left,
// Build/Simulate, undo, redo). The bridge is kept by the scene's constructions: stored when a
// run starts and rebuilt after every snapshot-0 restore; "auto" comes back on the next visit.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "input/camera/camera_mover.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/vt_button.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/cursor_position_snapper.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/budget/fixed_budget_provider.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/catalog/construction_element_list_creator.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/configs/vidade_link_element_config_binding.h"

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
// HUD positions for scripted input: the play controls' row in the top right corner (pixels from
// the centre of the 1280x720 reference screen; see level_hud.h).
inline constexpr float kHudY = 268.0f;
inline constexpr float kModeButtonX = 538.0f;
inline constexpr float kUndoX = 263.0f;
inline constexpr float kRedoX = 383.0f;

// The level's link and joint materials, with their object templates: the rows of the material
// table in menu and toggle order; `road` is the wood every shipped bridge file names.
class LevelMaterials : public engine::HostBehaviour {
  ENGINE_TYPE(LevelMaterials, "App.LevelMaterials", engine::HostBehaviour)

 public:
  LevelMaterials() = default;
  LevelMaterials(const LevelMaterials& o) : engine::HostBehaviour(o), joint(o.joint), road(o.road), links(o.links) {}

  std::shared_ptr<Vt::VavaveReriRIZ::VidadeJointElementConfig> joint;
  std::shared_ptr<Vt::VavaveReriRIZ::VidadeLinkElementConfig> road;
  std::vector<std::shared_ptr<Vt::VavaveReriRIZ::VidadeLinkElementConfig>> links;
  // The selected build-menu entry, and the same as a link material for the joint handler.
  engine::Ref<Vt::VavaveReriRIZ::ConstructionElementConfigRootBinding> selected;
  engine::Ref<Vt::VavaveReriRIZ::VidadeLinkElementConfigBinding> selectedLink;
  [[nodiscard]] std::shared_ptr<Vt::VavaveReriRIZ::VidadeLinkElementConfig> byName(const std::string& name) const;
};

// Draws every terrain block and area of the read level as a filled shape on the plane, and
// hands the level's budget to the bridge's budget provider.
class LevelTerrainView : public engine::HostBehaviour {
  ENGINE_TYPE(LevelTerrainView, "App.LevelTerrainView", engine::HostBehaviour)

 public:
  engine::Ref<Vt::VavaveReriRIZ::FixedBudgetProvider> budgetProvider;
  // Bounded to the level's shapes (with a margin, and widened to stay centred where the view
  // starts) once they are known, so panning stays over the level.
  engine::Ref<Vt::GameSDK::CameraMovement2D::CameraMover> cameraMover;
  float regionMarginSides = 4.0f;
  float regionMarginBelow = 4.0f;
  float regionMarginAbove = 6.0f;
  [[nodiscard]] int shownShapes() const { return shown_; }

 protected:
  void onEnable() override;

 private:
  void rebuild();
  int shown_ = 0;
};

// Hands the snapped cursor to the builder while a link is being dragged out: the builder's
// free end follows it, and the drag counts as started once the cursor has moved
// `dragStartPixels` on screen from the joint the build starts at. Runs late in the frame, after
// the cursor has moved and the input has started or ended links, so that a link is laid out
// to the cursor of the frame it was started in.
class LevelBuilderCursorFeed : public engine::HostBehaviour {
  ENGINE_TYPE(LevelBuilderCursorFeed, "App.LevelBuilderCursorFeed", engine::HostBehaviour)

 public:
  engine::Ref<engine::Camera> camera;
  engine::Ref<Vt::GameSDK::Cursor::CursorPositionSnapper> snapper;
  engine::Ref<Vt::VavaveReriRIZ::VidadeBuilder> builder;
  float dragStartPixels = 6.0f;

 protected:
  void onLateFrame() override;

 private:
  bool following_ = false;
  std::int32_t followedStartId_ = -1;  // the element id of the joint the followed build starts at
  bool dragStarted_ = false;
  engine::Vec2 startScreen_;
  engine::Vec2 lastScreen_;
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
