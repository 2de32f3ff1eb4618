/*
 * Gates the second source's enabled state on the first source's accumulated damage, compared
 * afresh when the zone or a service changes. Nothing is switched until both sources are present.
 */
#include "entities/hinge_bars/accumulated_damage_jiggle_hinge_bar.h"

namespace Morn::Entities::HingeBars {

void AccumulatedDamageJiggleHingeBar::reflect(engine::TypeBuilder<AccumulatedDamageJiggleHingeBar>& t) {
  t.field("threshold", &AccumulatedDamageJiggleHingeBar::threshold);
}

void AccumulatedDamageJiggleHingeBar::refresh() {
  if (!source1 || !source2) return;
  // With a threshold of 30, damage of 29.5 disables the bar and 30 enables it.
  source2->setEnabled(source1->accumulatedDamage() >= static_cast<float>(threshold));
}

void AccumulatedDamageJiggleHingeBar::subscribe() {
  // The zone is a plain component: its Changed event stands in for a dependency notice.
  if (source1 && !subscribedZone_ && enabled()) {
    // Keeping the zone blocks a double subscription and lets onDisableEx unsubscribe from the same
    // object.
    subscribedZone_ = source1;
    subscribedZone_->Changed.add(this, &AccumulatedDamageJiggleHingeBar::refresh);
  }
}

void AccumulatedDamageJiggleHingeBar::onServiceChanged() {
  subscribe();
  refresh();
}

void AccumulatedDamageJiggleHingeBar::onDisableEx() {
  if (subscribedZone_) subscribedZone_->Changed.remove(this, &AccumulatedDamageJiggleHingeBar::refresh);
  subscribedZone_ = nullptr;
}

}  // namespace Morn::Entities::HingeBars
