/*
 * Turns impacts and damage into two outcomes: a knock-over request to the humanoid, or a destroyed
 * flag. The direction overloads choose a threshold and pass it to the threshold overloads, which
 * do the comparing. Each change of the flag goes through setDestroyed, which tells the listeners.
 */
#include "entities/humanoid/body_parts/body_part.h"

#include <string>

#include "engine/base/log.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "utils/number_helper.h"
#include "utils/vector2_helper.h"

namespace Morn::Entities::Humanoid {

void BodyPart::reflect(engine::TypeBuilder<BodyPart>& t) {
  t.field("destructionDamageThreshold", &BodyPart::destructionDamageThreshold);
  t.field("swapToRagdollImpactThreshold", &BodyPart::swapToRagdollImpactThreshold);
  t.field("physicsEntity_Humanoid", &BodyPart::physicsEntity_Humanoid);
  t.field("logDamages", &BodyPart::logDamages);
  // Written back through the setter, so a restore announces revived parts.
  Vt::Snapshots::snapshotProperty(t, "Destroyed", &BodyPart::destroyed, &BodyPart::setDestroyed);
}

// The destroyed flag and both events are left out, so a copy starts intact and without the
// source's listeners.
BodyPart::BodyPart(const BodyPart& o)
    : Vt::Snapshots::ASnapshotComponent(o),
      destructionDamageThreshold(o.destructionDamageThreshold),
      swapToRagdollImpactThreshold(o.swapToRagdollImpactThreshold),
      physicsEntity_Humanoid(o.physicsEntity_Humanoid),
      logDamages(o.logDamages) {}

void BodyPart::setDestroyed(bool value) {
  // Repeated values stop here, so listeners hear real changes only. The flag is written before the
  // event, so a listener that reads destroyed() sees the new value.
  if (_destroyed == value) return;
  _destroyed = value;
  destroyedChanged(this, value);
}

void BodyPart::impact(float impact, engine::Vec2 direction) {
  (void)direction;
  // The parameter hides the method of the same name, hence this->; the float second argument
  // selects the threshold overload.
  this->impact(impact, swapToRagdollImpactThreshold);
}

void BodyPart::impact(float impact, float threshold) {
  Impacted(impact);
  // The comparison is strict: at the default threshold of 25, an impact of 25 only raises
  // Impacted, while 26 also reaches the humanoid.
  if (impact > threshold && physicsEntity_Humanoid) physicsEntity_Humanoid->impact();
}

void BodyPart::logDamage(float damage, engine::Vec2 direction) const {
  if (!logDamages) return;
  std::string text = sceneObject().name();
  text += "  Damage: " + Vt::Essentials::Math::NumberHelper::toStringG17(damage);
  text += "  Direction: " + Vt::Essentials::Math::Vector2Helper::toStringG17(direction);
  engine::Log::info(text, this);
}

void BodyPart::damage(float damage, engine::Vec2 direction) {
  logDamage(damage, direction);
  this->damage(damage, destructionDamageThreshold);
}

// The flag is or-ed in so that a weak later hit cannot revive a lost part. With the default 3000,
// two hits of 2000 leave the part intact and one of 3001 destroys it.
void BodyPart::damage(float damage, float threshold) { setDestroyed(_destroyed || damage > threshold); }

}  // namespace Morn::Entities::Humanoid
