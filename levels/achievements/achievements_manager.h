// Runs the achievement rules on the progress events: a higher won level, a won level of an
// episode, a counted kill; sends the held-back reports when the main menu becomes active.
// Reports go to the installed games service; without one nothing is reported.
#pragma once
#include <memory>

#include "engine/scene/scene.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "levels/achievements/achievement_rules.h"
#include "levels/manager/levels_manager.h"
#include "levels/statistics/statistics_manager.h"

namespace Vt::GameSDK::Levels {

class AchievementsManager : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(AchievementsManager, "Vt.GameSDK.Levels.AchievementsManager", Essentials::InitializationBehaviour<>)

 public:
  AchievementsManager() = default;
  AchievementsManager(const AchievementsManager& o) : Essentials::InitializationBehaviour<>(o), debugLog(o.debugLog) {}

  bool debugLog = false;

  void reportAllAchievements();
  // None before the start-up ended.
  [[nodiscard]] AchievementRules* rules() const { return rules_.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;

 private:
  void onHighestChanged();
  void onLevelOfPackageDone(std::int32_t package);
  void onKillsChanged();
  void onActiveSceneChanged(engine::Scene from, engine::Scene to);
  void unsubscribe();

  LevelsManager* levelsManager = nullptr;
  StatisticsManager* statisticsManager = nullptr;
  std::unique_ptr<AchievementRules> rules_;
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK::Levels
