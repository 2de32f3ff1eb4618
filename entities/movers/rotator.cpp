/*
 * Drives two purely visual transforms once per frame: a spin scaled by frame time and a follower
 * that stays put without a reference.
 */
#include "entities/movers/rotator.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/loop/time.h"

namespace Morn::Entities {

void Rotator::spin(float deltaTime) {
  // At 90 degrees per second, a 0.02 second frame turns z by -1.8.
  sceneObject().transform().rotate({0.0f, 0.0f, -rotationSpeed * deltaTime});
}

void Rotator::onFrame() { spin(engine::Time::deltaTime()); }

void MoveObjectTo::follow() {
  if (!referenceObject) return;
  sceneObject().transform().setPosition(referenceObject->transform().position());
}

}  // namespace Morn::Entities
