/*
 * Turns a collision into one instance of the template, placed at the contact and given a loudness
 * fixed at spawn time. Nothing is instantiated until speed, contacts and template have all passed
 * their checks. After that a failed component lookup only logs and returns, so the instance stays
 * in the scene with whatever was set up before it.
 */
#include "tactics/stimulus/audio_stimulus_spawner_impact.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "tactics/stimulus/audio_stimulus_source.h"

// The ratio is clamped to 0..1 before 1 is added: m = 5 gives 1.5, m = 25 gives 2.
float AudioStimulusSpawner_Impact::volumeMultiplier(float m) { return 1.0f + std::min(std::max(m / 10.0f, 0.0f), 1.0f); }

void AudioStimulusSpawner_Impact::onCollisionBegin(const engine::Collision2D& collision) {
  using namespace Vt::GameSDK::ConsistentPhysics;
  const float m = collision.relativeVelocity.magnitude();
  if (m < minImpactVelocityMag) return;
  // A contact-less record has no point to place the sound at.
  if (collision.contacts.empty()) return;
  engine::SceneObject* templ = audioSourcePrefab.get();
  if (!templ) {
    engine::Log::error("AudioStimulusSpawner_Impact has no audio source template", this);
    return;
  }
  InstantiateSettings settings;
  settings.activation = ActivationType::AlwaysActivate;
  engine::SceneObject& made = GlobalEntityInstantiator::instantiateObject(*templ, std::string("AudioSources"), settings);
  // Only the first contact decides the place, on the z = 0 plane.
  const engine::Vec2 at = collision.contacts.front().point;
  made.transform().setPosition(engine::Vec3(at.x, at.y, 0.0f));
  auto* source = made.getComponentInChildren<Morn::StimulusSystem::AudioStimulus_Source>(true);
  if (!source) {
    engine::Log::error("AudioStimulusSpawner_Impact: the template '" + templ->name() + "' has no AudioStimulus_Source", this);
    return;
  }
  const float multiplier = volumeMultiplier(m);
  // The lambda holds its own copy of the number, since it can be run after this call has returned.
  source->ExternalVolumeMultiplicatorEvaluator.add([multiplier] { return multiplier; });
  // Zero means no spin, and then a template without a rigid body is accepted.
  if (spawnedObjectAngularVelocity != 0.0f) {
    auto* body = made.getComponent<engine::RigidBody2D>();
    if (!body) {
      engine::Log::error("AudioStimulusSpawner_Impact: the template '" + templ->name() + "' has no rigid body to spin", this);
      return;
    }
    body->setAngularVelocity(spawnedObjectAngularVelocity);
  }
}
