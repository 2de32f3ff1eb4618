/*
 * Refreshes the cached facing and placement that evaluations read, and ties registration to
 * enabling and disabling. Facing comes from the entity if there is one, otherwise from the
 * transform.
 */
#include "tactics/stimulus/stimulus_base.h"

#include <cmath>

#include "engine/base/math/quat.h"
#include "engine/base/math/vec3.h"
#include "engine/core/transform.h"
#include "tactics/stimulus/stimulus_system.h"

namespace Morn::StimulusSystem {

namespace {
constexpr float kDegToRad = 0.017453292f;

// Angle about the view axis in (-180, 180].
float viewAxisDegrees(const engine::Transform& t) {
  // Angles above 180 wrap to negative: 350 becomes -10.
  float z = t.eulerAngles().z;
  if (z > 180.0f) z -= 360.0f;
  return z;
}
}  // namespace

void AStimulusBase::onCreate() {
  // The nearest entity on the object or above it, unless one was set already.
  if (!correspondingEntity) correspondingEntity = sceneObject().getComponentInParent<IStimulusEntity>(true);
}

void AStimulusBase::onEnable() {
  if (activateOnEnable) activate();
}

// Runs whatever activateOnEnable says, so a manual activation is undone too.
void AStimulusBase::onDisable() { deactivate(); }

// The flip must come first, since rotation, fallback direction and matrix all use it; the hook for
// derived properties comes last to see fresh values.
void AStimulusBase::beforeStimulusSteps() {
  const engine::Transform& t = transform();
  if (correspondingEntity) {
    flipped_ = correspondingEntity->stimulusFlipped();
  } else {
    // Negative when the object's own x axis points more than 90 degrees away from world x.
    flipped_ = t.inverseTransformDirection(engine::Vec3(1.0f, 0.0f, 0.0f)).x < 0.0f;
  }
  rotation_ = viewAxisDegrees(t);
  if (flipped_) rotation_ = -rotation_;
  if (correspondingEntity) {
    forward_ = correspondingEntity->stimulusForward();
  } else {
    const float r = rotation_ * kDegToRad;
    forward_ = {std::cos(r), std::sin(r)};
    if (flipped_) forward_.x = -forward_.x;
  }
  const engine::Vec3 world = t.position();
  // Mirrors by a half turn about y instead of a negative scale. Scale is fixed at 1, so the
  // object's own scale does not enter the matrix.
  engine::Quat q = engine::Quat::euler(0.0f, flipped_ ? 180.0f : 0.0f, 0.0f) * engine::Quat::euler(0.0f, 0.0f, rotation_);
  l2w_ = engine::Mat4::trs(world, q, engine::Vec3(1.0f, 1.0f, 1.0f));
  position_ = {world.x, world.y};
  updateUndrivenProperties();
}

void AStimulusSource::activate() {
  if (auto* system = StimulusSystem::instance()) system->registerSource(*this);
}

void AStimulusSource::deactivate() {
  if (auto* system = StimulusSystem::doesInstanceExist()) system->unregisterSource(*this);
}

}  // namespace Morn::StimulusSystem
