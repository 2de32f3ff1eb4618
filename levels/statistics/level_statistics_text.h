// Shows a statistic of the current run, a level's best, an episode or the whole game: kills,
// construction cost, or kills out of the killable enemies ("{0}/{1}").
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "framework/bindings/binding_of_interface.h"
#include "framework/ui/texts/ui_text.h"
#include "levels/manager/levels_manager.h"

namespace Vt::VavaveReriRIZ {
class ConstructionBudgetHandler;
}
namespace Morn::Entities {
class PhysicsEntitiesCounter_Zombies;
class PhysicsEntitiesCounter_Enemies;
}  // namespace Morn::Entities

namespace Vt::GameSDK::Levels {

class LevelStatisticsText : public Essentials::UIText<> {
  ENGINE_TYPE(LevelStatisticsText, "Vt.GameSDK.Levels.LevelStatisticsText", Essentials::UIText<>)

 public:
  enum class TypeEnum : std::int32_t { Kills = 0, ResourcesSpent = 1, KillsAndAvailableKills = 2 };
  enum class ContextEnum : std::int32_t { LevelCurrent = 0, LevelBest = 1, Episode = 2, Game = 3 };

  // What the text is computed from; unbound bindings read as none.
  struct Inputs {
    LevelsManager* levels = nullptr;
    std::int32_t runKills = 0;
    std::int32_t currentCosts = 0;
    std::optional<std::int32_t> killable;
    Level* level = nullptr;
    std::optional<std::int32_t> episode;
  };
  [[nodiscard]] static std::string textFor(TypeEnum type, ContextEnum context, const Inputs& in);

  LevelStatisticsText() = default;
  LevelStatisticsText(const LevelStatisticsText& o)
      : Essentials::UIText<>(o),
        statisticType(o.statisticType),
        context(o.context),
        levelBindingName(o.levelBindingName),
        levelPackageBindingName(o.levelPackageBindingName),
        killableEntitiesBindingName(o.killableEntitiesBindingName) {}

  // The field "type" of the scene data; Object::type() takes the plain name.
  TypeEnum statisticType = TypeEnum::Kills;
  ContextEnum context = ContextEnum::LevelCurrent;
  std::string levelBindingName;
  std::string levelPackageBindingName;
  std::string killableEntitiesBindingName;

  std::string getText() override;

 protected:
  engine::Routine awakeEx() override;

 private:
  LevelsManager* levelsManager = nullptr;
  VavaveReriRIZ::ConstructionBudgetHandler* constructionBudgetHandler = nullptr;
  Morn::Entities::PhysicsEntitiesCounter_Zombies* zombiesCounter = nullptr;
  Morn::Entities::PhysicsEntitiesCounter_Enemies* enemiesCounter = nullptr;
  Essentials::IBindingOf<Level*>* levelBinding = nullptr;
  Essentials::IBindingOf<int>* levelPackageBinding = nullptr;
  Essentials::IBindingOf<int>* killableEntitiesBinding = nullptr;
};

}  // namespace Vt::GameSDK::Levels
