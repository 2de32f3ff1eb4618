// The level scene's registry of win conditions and the owner of the finish step: the player
// may finish once every mandatory criterion is achieved; finishing records the level as won
// with its construction cost and kills, then stores the winning construction.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/visibility/visibility.h"

namespace Vt::Essentials {
class StateManager;
}

namespace Vt::GameSDK::Levels {

class ILevelFinishCriteria;
class Level;
class LevelsManager;

class LevelFinishHandler : public Essentials::SingletonInitializationBehaviour<LevelFinishHandler> {
  ENGINE_TYPE(LevelFinishHandler, "Vt.GameSDK.Levels.LevelFinishHandler",
              Essentials::SingletonInitializationBehaviour<LevelFinishHandler>)

 public:
  LevelFinishHandler() = default;
  LevelFinishHandler(const LevelFinishHandler& o)
      : Essentials::SingletonInitializationBehaviour<LevelFinishHandler>(o),
        lastSuccessfulRunSavegameName(o.lastSuccessfulRunSavegameName),
        finishLayerState(o.finishLayerState),
        stateManagerName(o.stateManagerName),
        storeConstruction(o.storeConstruction) {}

  std::string lastSuccessfulRunSavegameName = "6";
  Essentials::LayerState finishLayerState{"Ingame", "Finish"};
  std::string stateManagerName;
  // Stores the current construction in the named slot of the level and saves the profile;
  // false when there was no valid construction to store. Unset until the construction
  // service of the level scene provides it.
  std::function<bool(const Level& level, const std::string& slot)> storeConstruction;

  void registerCriteria(ILevelFinishCriteria& criteria);
  void unregisterCriteria(ILevelFinishCriteria& criteria);
  [[nodiscard]] const std::vector<ILevelFinishCriteria*>& finishCriterias() const { return criterias_; }

  // No registered criterion is mandatory and not achieved (true while none is mandatory).
  [[nodiscard]] bool allCriteriaMet() const;
  // At least one mandatory criterion, and all of them achieved.
  [[nodiscard]] bool canFinishLevel() const;
  void finishLevel();
  // Debug builds only.
  void finishLevelCheat();

  // Whether the last finish reached "Profile.dat" (the win, the bests and the winning bridge).
  enum class WinSave { NotFinished, Saved, NotSaved };
  [[nodiscard]] WinSave winSave() const { return winSave_; }

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;

 private:
  void finishStep();
  static void relay(void* handler, Essentials::IDependencyObject*);

  std::vector<ILevelFinishCriteria*> criterias_;
  Essentials::StateManager* stateManager = nullptr;
  WinSave winSave_ = WinSave::NotFinished;
};

// Finishes the level when clicked, while finishing is allowed.
class FinishLevelButton : public Essentials::VtButton<LevelFinishHandler> {
  ENGINE_TYPE(FinishLevelButton, "Vt.GameSDK.Levels.FinishLevelButton", Essentials::VtButton<>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

// Shows its children exactly while the level may be finished.
class LevelFinishHandlerCanGetFinishedVisibility : public Essentials::Visibility<LevelFinishHandler> {
  ENGINE_TYPE(LevelFinishHandlerCanGetFinishedVisibility, "Vt.GameSDK.Levels.LevelFinishHandlerCanGetFinishedVisibility",
              Essentials::Visibility<LevelFinishHandler>)

 public:
  static void reflect(engine::TypeBuilder<LevelFinishHandlerCanGetFinishedVisibility>& t) { reflectSourceNames(t); }

 protected:
  void onServiceChanged() override;
};

}  // namespace Vt::GameSDK::Levels
