// Perception on the real entity kinds: a zombie hears a noise and turns to it, sees a survivor
// in its cone and steers after it, and gives up once the survivor stays out of reach; the
// survivor's character is registered from its object.
#include <gtest/gtest.h>

#include "engine/jobs/parallel_for.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "tactics/characters/all_characters_lookup.h"
#include "tactics/characters/character_registry.h"
#include "tactics/characters/survivor_character.h"
#include "tactics/stimulus/audio_stimulus_source.h"
#include "tactics/stimulus/humanoid_stimulus_adapter.h"
#include "tactics/stimulus/stimulus_agent.h"
#include "tactics/stimulus/stimulus_agent_handler.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/stimulus_system.h"
#include "tactics/stimulus/visual_stimulus_source.h"
#include "tactics/tactics_types.h"
#include "tests/tactics/support/entity_perception_test.h"

namespace {

using namespace Morn::StimulusSystem;
using Morn::Entities::Humanoid::PhysicsEntity_AI_Zombie;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;
using Morn::Tactics::AllCharactersLookup;
using Morn::Tactics::Character;
using Morn::Tactics::CharacterRegistry;
using Morn::Tactics::SurvivorCharacter;

// Builds whole entities with their senses as child objects and runs perception by hand. Each
// builder assembles its object while inactive, sets the fields and activates it last, so
// components start up with their final settings and can find each other.
class PerceptionEntitiesTest : public perceptiontest::EntityPerceptionTest {
 protected:
  void SetUp() override {
    EntityPerceptionTest::SetUp();
    characters = &engine::SceneObject::create("Characters", level).addComponent<CharacterRegistry>();
    auto& all = engine::SceneObject::create("AllCharacters", level).addComponent<AllCharactersLookup>();
    // The id must match the characterId given to the survivor below, since the registry is queried
    // by it.
    all.characters = {Character("anna", "Anna")};
    step();
  }

  template <class T>
  static T& child(engine::SceneObject& parent, const char* name) {
    return engine::SceneObject::create(name, &parent.transform()).addComponent<T>();
  }

  PhysicsEntity_AI_Zombie& zombie() {
    engine::SceneObject& o = engine::SceneObject::create("Zombie", level);
    o.setActive(false);
    auto& z = o.addComponent<PhysicsEntity_AI_Zombie>();
    z._onlyMoveWhenGrounded = false;
    auto& heard = child<AudioStimulusListener>(o, "Ears");
    heard._observedSources = {StimulusSource::Human};
    // Far faster than the 0.002 per step seen with plain listeners: a full interest of 1 is gone
    // after about 20 steps, which keeps the giving-up test short.
    heard.stimulusDecreasePerStep = 0.05f;
    seen = &child<VisualStimulusListener>(o, "Eyes");
    seen->_observedSources = {StimulusSource::Human};
    seen->_visionArc = 90.0f;
    seen->_visionDistance = 8.0f;
    seen->stimulusDecreasePerStep = 0.05f;
    agent = &child<StimulusAgent>(o, "Agent");
    // The agent picks its target from the senses listed here, so both must exist before this
    // point.
    agent->_listeners = {&heard, seen};
    o.addComponent<HumanoidStimulusAdapter>();
    o.setActive(true);
    return z;
  }

  PhysicsEntity_Protagonist& survivor(float x) {
    engine::SceneObject& o = engine::SceneObject::create("Survivor", level);
    o.setActive(false);
    o.transform().setPosition(engine::Vec3(x, 0.0f, 0.0f));
    auto& s = o.addComponent<PhysicsEntity_Protagonist>();
    looks = &child<VisualStimulus_Source>(o, "Looks");
    looks->setSource(StimulusSource::Human);
    looks->setFixedBounds({0.0f, 0.0f}, {0.3f, 0.9f});
    o.addComponent<HumanoidStimulusAdapter>();
    o.addComponent<SurvivorCharacter>().characterId = "anna";
    o.setActive(true);
    return s;
  }

  AudioStimulus_Source& noise(float x) {
    engine::SceneObject& o = engine::SceneObject::create("Noise", level);
    o.setActive(false);
    o.transform().setPosition(engine::Vec3(x, 0.0f, 0.0f));
    auto& s = o.addComponent<AudioStimulus_Source>();
    s.setSource(StimulusSource::Human);
    // A passing sound (not permanent): out of hearing it is soon forgotten.
    s.radiusInStep_Curve = engine::AnimationCurve(
        {engine::Keyframe{0.0f, 6.0f, 0.0f, 0.0f}, engine::Keyframe{10.0f, 6.0f, 0.0f, 0.0f}});
    // With a radius of 6 at both keys the noise does not fade while the test runs, so it is lost
    // by moving it away, not by waiting.
    s.radiusInStep_Curve.postWrapMode = engine::WrapMode::Once;
    o.setActive(true);
    return s;
  }

  // One perception step: the senses, then the agents.
  void sense(int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      // The senses must go first: the agents choose from what the listeners hold, and in the other
      // order they would act on the previous step's perception.
      system->evaluateStimuli();
      agents->handle();
    }
  }

  CharacterRegistry* characters = nullptr;
  // These pointers are filled by zombie() and survivor() and refer to the object built last; they
  // are null until then.
  VisualStimulusListener* seen = nullptr;
  VisualStimulus_Source* looks = nullptr;
  StimulusAgent* agent = nullptr;
};

TEST_F(PerceptionEntitiesTest, ZombieTurnsToANoiseChasesASurvivorInSightAndGivesUpOutOfReach) {
  PhysicsEntity_AI_Zombie& z = zombie();
  ASSERT_EQ(z.stimulusAgent, agent) << "the adapter wires the agent into the zombie's steering";
  EXPECT_FALSE(z.moving()) << "nothing perceived";
  EXPECT_FLOAT_EQ(z.steeringTargetX(), 0.0f);

  // The noise lies 4 units to the left, inside its radius of 6. The steering goal is its x moved
  // one unit further along the new facing: -4 - 1 = -5.
  AudioStimulus_Source& n = noise(-4.0f);
  sense();
  EXPECT_EQ(agent->stimuliTarget(), &n);
  EXPECT_TRUE(z.flipped()) << "turned towards the noise behind it";
  EXPECT_FLOAT_EQ(z.steeringTargetX(), -5.0f) << "the noise's x overshot in the facing direction";
  EXPECT_TRUE(z.moving());

  n.transform().setPosition(engine::Vec3(-100.0f, 0.0f, 0.0f));  // the noise dies away
  // The survivor appears once the noise has turned the zombie left, which puts it inside the
  // vision cone. Had the zombie still faced right, a body at -3 would be behind it and go unseen.
  // The goal again overshoots by one: -3 - 1 = -4.
  PhysicsEntity_Protagonist& s = survivor(-3.0f);
  sense();
  EXPECT_EQ(seen->targetSource(), looks);
  EXPECT_EQ(agent->stimuliTarget(), looks);
  EXPECT_FLOAT_EQ(z.steeringTargetX(), -4.0f);
  EXPECT_TRUE(z.moving());

  // The survivor walks away behind the zombie: its last place in reach stays the goal until
  // interest is lost.
  s.transform().setPosition(engine::Vec3(20.0f, 0.0f, 0.0f));
  sense();
  EXPECT_FALSE(seen->InReach);
  // At 20 the survivor is both behind the zombie and beyond the vision distance of 8. The
  // remembered x therefore stays at -3 instead of following the real position.
  EXPECT_FLOAT_EQ(agent->TargetLastInReachPositionX, -3.0f);
  // 40 steps at 0.05 would take away 2, twice the full interest, so both the lost noise and the
  // lost survivor are dropped and the agent has nothing left to follow.
  sense(40);
  EXPECT_EQ(seen->targetSource(), nullptr);
  EXPECT_EQ(agent->stimuliTarget(), nullptr);
  EXPECT_FALSE(z.moving());
}

TEST_F(PerceptionEntitiesTest, SurvivorObjectRegistersItsCharacterWhileEnabled) {
  PhysicsEntity_Protagonist& s = survivor(0.0f);
  const Character* anna = characters->getCharacterById("anna");
  ASSERT_NE(anna, nullptr);
  EXPECT_EQ(characters->getCharacterOfEntity(&s), anna);
  // The source sits on a child object and is linked to the adapter on the survivor's own object
  // above it.
  EXPECT_EQ(looks->correspondingEntity, s.sceneObject().getComponent<HumanoidStimulusAdapter>());
  s.sceneObject().setActive(false);
  // Registration follows the active state: the lookup that found the character before now returns
  // null.
  EXPECT_EQ(characters->getCharacterById("anna"), nullptr);
}

}  // namespace
