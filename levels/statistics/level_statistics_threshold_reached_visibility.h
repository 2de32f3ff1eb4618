// Shows its children while a statistic reaches its threshold (kills at least it, cost not
// above it) for the run, a level's best, an episode or the game, or while a level's badge or
// all badges of an episode are earned.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "framework/bindings/binding_of_interface.h"
#include "framework/ui/visibility/visibility.h"
#include "levels/manager/levels_manager.h"

namespace Vt::VavaveReriRIZ {
class ConstructionBudgetHandler;
}

namespace Vt::GameSDK::Levels {

class LevelStatisticsThresholdReachedVisibility : public Essentials::Visibility<> {
  ENGINE_TYPE(LevelStatisticsThresholdReachedVisibility, "Vt.GameSDK.Levels.LevelStatisticsThresholdReachedVisibility",
              Essentials::Visibility<>)

 public:
  enum class TypeEnum : std::int32_t { Kills = 0, ResourcesSpent = 1, BadgeCollected = 2 };
  enum class ContextEnum : std::int32_t { LevelCurrent = 0, LevelBest = 1, Episode = 2, Game = 3 };

  struct Inputs {
    const LevelsManager* levels = nullptr;
    std::optional<std::int32_t> threshold;  // none while unbound
    std::int32_t runKills = 0;
    std::int32_t currentCosts = 0;
    const Level* level = nullptr;            // none while unbound
    std::optional<std::int32_t> episode;     // none while unbound
  };
  // The kills and cost rules; a threshold of -1 or none hides.
  [[nodiscard]] static bool reached(TypeEnum type, ContextEnum context, const Inputs& in);

  LevelStatisticsThresholdReachedVisibility() = default;
  LevelStatisticsThresholdReachedVisibility(const LevelStatisticsThresholdReachedVisibility& o)
      : Essentials::Visibility<>(o),
        statisticType(o.statisticType),
        context(o.context),
        thresholdBindingName(o.thresholdBindingName),
        levelBindingName(o.levelBindingName),
        levelPackageBindingName(o.levelPackageBindingName) {}

  // The field "type" of the scene data; Object::type() takes the plain name.
  TypeEnum statisticType = TypeEnum::ResourcesSpent;
  ContextEnum context = ContextEnum::LevelCurrent;
  std::string thresholdBindingName;
  std::string levelBindingName;
  std::string levelPackageBindingName;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  engine::Task<void> applyBadge(std::uint64_t evaluation, engine::Task<bool> answer);

  Essentials::IBindingOf<int>* thresholdBinding = nullptr;
  Essentials::IBindingOf<Level*>* levelBinding = nullptr;
  Essentials::IBindingOf<int>* levelPackageBinding = nullptr;
  LevelsManager* levelsManager = nullptr;
  VavaveReriRIZ::ConstructionBudgetHandler* constructionBudgetHandler = nullptr;
  std::uint64_t evaluation_ = 0;
};

}  // namespace Vt::GameSDK::Levels
