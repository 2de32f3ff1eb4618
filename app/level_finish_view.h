// The level's win on screen: the finish handler with the winning bridge stored, the win
// condition made from the level's finish areas, the objectives list, the finish button while
// the level can be finished, and the finish screen with cost, kills and the ways on.
#pragma once
#include "app/scene_ui.h"
#include "engine/core/host_behaviour.h"

namespace engine {
class TypeRegistry;
}
namespace Vt::GameSDK::SceneConstruction {
class SceneConstructionsService;
class LevelConstructionsService;
}  // namespace Vt::GameSDK::SceneConstruction

namespace app {

inline constexpr const char* kFinishMode = "Finish";
// Screen positions (pixels from the centre) for scripted input.
// Above the bottom row, near Build, and clear of the advice lines at the top.
inline constexpr float kFinishButtonY = -118.0f;
inline constexpr float kFinishNextY = -20.0f;
inline constexpr float kFinishRetryY = -90.0f;
inline constexpr float kFinishMenuY = -160.0f;
// The objective's row in the top bar (its centre, from the screen centre).
inline constexpr float kObjectiveX = 110.0f;

// What the won run cost, the level's best and the enemies killed; read when it is shown.
class LevelFinishSummaryText : public engine::HostBehaviour {
  ENGINE_TYPE(LevelFinishSummaryText, "App.LevelFinishSummaryText", engine::HostBehaviour)

 protected:
  void onEnable() override;
};

// The level's badge on the finish screen: the medal and "Badge earned" when this bridge or the
// level's best costs at most the level's badge threshold, else what it would take; nothing
// for a level without one.
class LevelFinishBadge : public engine::HostBehaviour {
  ENGINE_TYPE(LevelFinishBadge, "App.LevelFinishBadge", engine::HostBehaviour)

 public:
  [[nodiscard]] bool earned() const { return earned_; }
  // Threshold -1: no badge in this level; cost or best -1: not known.
  void show(int threshold, int cost, int best);

 protected:
  void onEnable() override;

 private:
  bool earned_ = false;
};

// A line under the summary while the win could not be saved; empty otherwise.
class LevelFinishSaveText : public engine::HostBehaviour {
  ENGINE_TYPE(LevelFinishSaveText, "App.LevelFinishSaveText", engine::HostBehaviour)

 protected:
  void onEnable() override { refresh(); }
  // The finish screen shows before the save ends.
  void onLateFrame() override { refresh(); }

 private:
  void refresh();
};

// Lays the objective row's survivor marks out left to right.
class ObjectiveMarksRow : public engine::HostBehaviour {
  ENGINE_TYPE(ObjectiveMarksRow, "App.ObjectiveMarksRow", engine::HostBehaviour)

 public:
  float step = 26.0f;

 protected:
  void onLateFrame() override;
};

void buildLevelFinish(engine::SceneBuilder& b, const SceneFrame& f,
                      Vt::GameSDK::SceneConstruction::SceneConstructionsService& scene,
                      Vt::GameSDK::SceneConstruction::LevelConstructionsService& levelConstructions);
void registerLevelFinishTypes(engine::TypeRegistry& types);

}  // namespace app
