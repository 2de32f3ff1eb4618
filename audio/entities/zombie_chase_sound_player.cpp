/*
 * Lets one randomly chosen chasing zombie cry out at random intervals, so that a crowd does not
 * sound all at once. Each new simulation step goes through Handle, which refreshes the kept agent
 * list when due, filters it down to the zombies chasing now, and moves between no chase and
 * pending playback. The agent list lasts across steps, while the chasing list is rebuilt in each.
 */
#include "audio/entities/zombie_chase_sound_player.h"

#include <string>

#include "audio/entities/humanoid_sound.h"
#include "audio/sonbox/audio_random.h"
#include "engine/base/log.h"
#include "engine/core/hierarchy_version.h"
#include "engine/loop/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_record.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "simulation/stepper/physics_stepper.h"
#include "tactics/stimulus/stimulus_agent.h"

namespace Morn::Sound {

namespace H = Entities::Humanoid;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

// A reversed range is only reported; the values are used as they are.
void ZombieChaseSoundPlayer::onStart() {
  if (minimumDelay > maximumDelay)
    engine::Log::warning("Validation " + std::to_string(minimumDelay) + " <= " + std::to_string(maximumDelay) + " failed",
                         this);
}

float ZombieChaseSoundPlayer::nextTime(float now) const {
  // The audio package's own random source: the simulation's stream stays untouched.
  return now + Vt::Sonbox::AudioRandom::range(minimumDelay, maximumDelay);
}

void ZombieChaseSoundPlayer::onFixedStep() {
  if (!PhysicsStepper::simulationStarted()) return;
  const int step = PhysicsStepper::step();
  // Several fixed steps may see the same simulation step; handling it twice would use up the
  // look-up interval too fast.
  if (step == lastStep_) return;
  // Clearing both lets Handle look for agents at once instead of at the next multiple of 50.
  if (step < lastStep_) {  // a new run
    stepsSinceLookup_ = 0;
    lookupVersion_ = 0;
  }
  lastStep_ = step;
  Handle(PhysicsStepper::time());
}

// The counter is tested before it grows, so look-ups fall due on the 1st, 51st and 101st handled
// step of a run. An agent that appears on the 2nd is therefore noticed on the 51st.
void ZombieChaseSoundPlayer::Handle(float now) {
  // The level's hostile agents, looked up again now and then (not every step) and only when
  // objects were made, destroyed or (de)activated since.
  if (stepsSinceLookup_++ % 50 == 0 && lookupVersion_ != engine::HierarchyVersion::current()) {
    lookupVersion_ = engine::HierarchyVersion::current();
    agents_.clear();
    // Walked in place, in the loaded scenes' order, into the kept list: no lists per look-up.
    if (engine::Engine* e = engine::Engine::current())
      for (engine::SceneRecord* scene : e->scenes().loaded())
        for (engine::SceneObject* root : scene->roots())
          root->visitPreOrder(false, [&](const engine::SceneObject& o) {
            for (auto& c : o.components()) {
              // A component being destroyed may still be in the list and must not be kept for
              // later steps.
              if (c->isDestroying()) continue;
              if (auto* a = dynamic_cast<StimulusSystem::StimulusAgent*>(c.get())) agents_.emplace_back(a);
            }
            return true;
          });
  }
  aliveAndChasing_.clear();
  for (auto& ref : agents_) {
    StimulusSystem::StimulusAgent* agent = ref.get();
    // The list can be many steps old, so an agent may be gone by now.
    if (!agent) continue;
    auto* zombie = agent->getComponentInParent<H::PhysicsEntity_AI_Zombie>();
    // Chasing means that the agent has a target at this moment.
    if (!zombie || !zombie->active() || !agent->stimuliTarget()) continue;
    if (zombie->humanoidState().physicsSetup() != H::PhysicsSetup::Capsule) continue;
    aliveAndChasing_.push_back(zombie);
  }
  if (State == PlayerState::NoChasingZombies) {
    if (!aliveAndChasing_.empty()) {
      State = PlayerState::PlaybackPending;
      // The first cry waits for a random delay too, so a chase that ends before it stays silent.
      NextPlayTime = nextTime(now);
    }
    return;
  }
  if (aliveAndChasing_.empty()) {
    State = PlayerState::NoChasingZombies;
    // No time is pending without a chase; the next chase draws a new one.
    NextPlayTime = std::numeric_limits<float>::max();
    return;
  }
  if (now < NextPlayTime) return;
  H::PhysicsEntity_Humanoid* chosen = aliveAndChasing_[static_cast<std::size_t>(
      Vt::Sonbox::AudioRandom::range(0, static_cast<int>(aliveAndChasing_.size())))];
  // If the chosen zombie has no HumanoidSound, the turn passes in silence and the next time is
  // drawn all the same.
  if (auto* sound = chosen->getComponentInParent<Vt::GameSDK::Audio::HumanoidSound>()) sound->PlayVoice(kChasingItem);
  NextPlayTime = nextTime(now);
}

}  // namespace Morn::Sound
