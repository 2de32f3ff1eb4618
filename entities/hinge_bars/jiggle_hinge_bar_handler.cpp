/*
 * Keeps a duplicate-free list of bars and steps them in the order they joined. Bars enter through
 * Register, or through the scene scan made on enable, and handle() then has each listed bar update
 * its angle.
 */
#include "entities/hinge_bars/jiggle_hinge_bar_handler.h"

#include <algorithm>

#include "engine/scene/instantiate.h"
#include "entities/hinge_bars/jiggle_hinge_bar.h"

namespace Morn::Entities::HingeBars {

void JiggleHingeBarHandler::Register(AJiggleHingeBar* bar) {
  // A bar that registers itself may also turn up in the enable scan; listing it twice would step
  // it twice per pass.
  if (bar && std::find(jiggleHingeBars_.begin(), jiggleHingeBars_.end(), bar) == jiggleHingeBars_.end())
    jiggleHingeBars_.push_back(bar);
}

void JiggleHingeBarHandler::Unregister(AJiggleHingeBar* bar) {
  // The order of the remaining bars is kept, and an unlisted bar changes nothing. The erase
  // invalidates iterators, so it must not run while handle() is looping.
  jiggleHingeBars_.erase(std::remove(jiggleHingeBars_.begin(), jiggleHingeBars_.end(), bar), jiggleHingeBars_.end());
}

void JiggleHingeBarHandler::onEnableEx() {
  APhysicsComponentsHandler::onEnableEx();
  // Bars that started before this service.
  for (AJiggleHingeBar* bar : engine::findObjectsOfType<AJiggleHingeBar>())
    if (bar->isEnabledEx()) Register(bar);
}

void JiggleHingeBarHandler::handle() {
  for (AJiggleHingeBar* bar : jiggleHingeBars_) bar->updateAngle();
}

}  // namespace Morn::Entities::HingeBars
