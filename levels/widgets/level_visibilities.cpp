/*
 * Each override lets the base handle the change first, then recomputes visibility from its
 * sources, hiding the element when one is missing.
 */
#include "levels/widgets/level_visibilities.h"

namespace Vt::GameSDK::Levels {

void LevelFinishedVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  Level* level = Source && Source->isBound() ? Source->data() : nullptr;
  setVisible(level != nullptr && Source2 && Source2->isDone(*level));
}

void HighestSucceededLevelVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  if (!Source) {
    setVisible(false);
    return;
  }
  const int highest = Source->highestSucceededLevel();
  // With the default range 0 to 1, a highest level of 2 hides it.
  setVisible(levelFromInclusive <= highest && highest <= levelToInclusive);
}

}  // namespace Vt::GameSDK::Levels
