// The level's interface frame: the top bar (the level's name, the budget, the objective with the
// survivor marks, the way back to the menu), the play controls in the top right corner below it
// (Undo, Redo and Simulate while building; Pause, Restart, Next and Build while a run goes), and
// the notices a player needs: the paused run and the run that can no longer be won.
#pragma once
#include <cstdint>
#include <string>

#include "engine/base/math/vec2.h"
#include "app/game_scenes.h"
#include "engine/core/host_behaviour.h"

namespace engine {
class SceneBuilder;
class SceneObject;
class TypeRegistry;
}  // namespace engine

namespace app {

struct SceneFrame;

// The top bar's height; kLevelBackX/Y (game_scenes.h) sit at its right end.
inline constexpr float kTopBarHeight = 56.0f;
// The play controls' row: pixels from the centre of the 1280x720 reference screen (the
// controls keep to the top right corner on any other).
inline constexpr float kPlayControlsY = 268.0f;
inline constexpr float kPlayControlsHeight = 52.0f;
// The failed notice below the controls, the paused one at the bottom (both centred, clear of
// the tutorial's line and of the survivors on the banks).
inline constexpr float kRunFailedY = 200.0f;
inline constexpr float kPausedY = -300.0f;
// The "Ingame" states of a run (the controls that only make sense then show only then).
std::string runningCondition();

// Shows its "Content" child while a mandatory objective of the level can no longer be met, with
// the reason (who was lost, or that too few enemies are left); hidden otherwise.
class LevelRunFailedNotice : public engine::HostBehaviour {
  ENGINE_TYPE(LevelRunFailedNotice, "App.LevelRunFailedNotice", engine::HostBehaviour)

 public:
  [[nodiscard]] bool failed() const { return failed_; }
  [[nodiscard]] const std::string& reason() const { return reason_; }

 protected:
  void onFrame() override;

 private:
  bool failed_ = false;
  std::uint64_t shownKey_ = ~std::uint64_t{0};
  std::string reason_;
};

// Puts the top bar, the corner for the play controls and the notices on the level's canvas.
void buildLevelHud(engine::SceneBuilder& b, const SceneFrame& frame);
// The top bar made by buildLevelHud, or null.
engine::SceneObject* levelTopBar(const SceneFrame& frame);
// Pins a control of the top right corner given by its centre on the reference screen.
void pinTopRight(engine::SceneObject& o, engine::Vec2 centre, engine::Vec2 size);
void registerLevelHudTypes(engine::TypeRegistry& types);

}  // namespace app
