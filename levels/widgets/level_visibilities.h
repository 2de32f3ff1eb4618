// Visibilities about level progress: shown while a level is done, or while the highest
// succeeded level lies in a range.
#pragma once
#include "framework/bindings/binding_of_interface.h"
#include "framework/ui/visibility/visibility.h"
#include "levels/manager/levels_manager.h"

namespace Vt::GameSDK::Levels {

// Takes two sources, a level binding and the manager; a missing source, an unbound binding or a
// null level hides it.
class LevelFinishedVisibility : public Essentials::Visibility<Essentials::IBindingOf<Level*>, LevelsManager> {
  ENGINE_TYPE(LevelFinishedVisibility, "Vt.GameSDK.Levels.LevelFinishedVisibility",
              Essentials::Visibility<Essentials::IBindingOf<Level*>, LevelsManager>)

 protected:
  void onServiceChanged() override;
};

class HighestSucceededLevelVisibility : public Essentials::Visibility<LevelsManager> {
  ENGINE_TYPE(HighestSucceededLevelVisibility, "Vt.GameSDK.Levels.HighestSucceededLevelVisibility",
              Essentials::Visibility<LevelsManager>)

 public:
  HighestSucceededLevelVisibility() = default;
  // Lists the range fields by hand, so a field added to this class must be added here too, or
  // copies fall back to its default.
  HighestSucceededLevelVisibility(const HighestSucceededLevelVisibility& o)
      : Visibility(o), levelFromInclusive(o.levelFromInclusive), levelToInclusive(o.levelToInclusive) {}

  // Both bounds belong to the range; a lower bound above the upper one matches no level and keeps
  // the element hidden.
  int levelFromInclusive = 0;
  int levelToInclusive = 1;

 protected:
  void onServiceChanged() override;
};

}  // namespace Vt::GameSDK::Levels
