/*
 * Feeds hand-made collisions to an impact spawner and reads the outcome from the stimulus system's
 * list of audio sources. The fixture pairs an inactive sound template with a crate whose spawner
 * points at it, and a hard enough hit adds a separate copy at the contact point. Further tests
 * cover the volume formula, a broken or absent template, and a listener that takes its facing from
 * an entity above it.
 */
#include "tactics/stimulus/audio_stimulus_spawner_impact.h"

#include <gtest/gtest.h>

#include "engine/physics2d/physics_types.h"
#include "tests/tactics/support/perception_test.h"

namespace {

using namespace perceptiontest;

class AudioStimulusSpawnerImpactTest : public PerceptionTest {
 protected:
  void SetUp() override {
    PerceptionTest::SetUp();
    templ = &engine::SceneObject::create("ImpactSound");
    // Switched off before the source is added, so the template does not count as an audio source
    // itself; the tests expect that list to be empty until a hit spawns something.
    templ->setActive(false);
    auto& s = templ->addComponent<AudioStimulus_Source>();
    // The radius starts at 4 and falls to 1 at time 2, so the spawned copy shows 4 after its first
    // evaluation.
    s.radiusInStep_Curve = engine::AnimationCurve({engine::Keyframe{0.0f, 4.0f, 0.0f, 0.0f}, engine::Keyframe{2.0f, 1.0f, 0.0f, 0.0f}});
    s.radiusInStep_Curve.postWrapMode = engine::WrapMode::Once;
    spawner = &engine::SceneObject::create("Crate").addComponent<AudioStimulusSpawner_Impact>();
    spawner->audioSourcePrefab = templ;
  }
  static engine::Collision2D hit(float speed) {
    engine::Collision2D c;
    c.relativeVelocity = {0.0f, -speed};
    c.contacts.push_back(engine::ContactPoint2D{{3.0f, 4.0f}, {0, 1}, 0.0f, 0.0f, 0.0f, {0.0f, -speed}});
    return c;
  }
  engine::SceneObject* templ = nullptr;
  AudioStimulusSpawner_Impact* spawner = nullptr;
};

TEST_F(AudioStimulusSpawnerImpactTest, AHardEnoughHitSpawnsALouderSoundAtTheContact) {
  // The speed threshold is inclusive: 1.99 spawns nothing, 2.0 does.
  spawner->handleImpact(hit(1.99f));
  EXPECT_TRUE(system->sources(StimulusType::Audio).empty());

  spawner->handleImpact(hit(2.0f));
  const auto& kinds = system->sources(StimulusType::Audio);
  ASSERT_EQ(kinds.size(), 1u);
  ASSERT_EQ(kinds[0].items.size(), 1u);
  auto* spawned = static_cast<AudioStimulus_Source*>(kinds[0].items[0]);
  EXPECT_NE(&spawned->sceneObject(), templ);
  EXPECT_FALSE(spawned->permanent());
  evaluate();
  EXPECT_EQ(spawned->position(), engine::Vec2(3.0f, 4.0f));
  EXPECT_FLOAT_EQ(spawned->centerVolume(), 1.2f);
  EXPECT_FLOAT_EQ(spawned->radius(), 4.0f);
}

TEST_F(AudioStimulusSpawnerImpactTest, VolumeGrowsWithTheHitUpToDouble) {
  // The multiplier is 1 + speed / 10, capped at 2: a hit of 5 gives 1.5, while 10 and 40 both give
  // 2.
  const std::pair<float, float> cases[] = {{0.0f, 1.0f}, {2.0f, 1.2f}, {5.0f, 1.5f}, {10.0f, 2.0f}, {40.0f, 2.0f}};
  for (auto [m, v] : cases) EXPECT_FLOAT_EQ(AudioStimulusSpawner_Impact::volumeMultiplier(m), v) << m;
}

TEST_F(AudioStimulusSpawnerImpactTest, AMisconfiguredTemplateIsReportedAndSpawnsNoSound) {
  engine::destroyImmediate(*templ->getComponent<AudioStimulus_Source>());
  spawner->handleImpact(hit(5.0f));
  EXPECT_TRUE(log().contains("has no AudioStimulus_Source"));
  EXPECT_TRUE(system->sources(StimulusType::Audio).empty());

  spawner->audioSourcePrefab = nullptr;
  spawner->handleImpact(hit(5.0f));
  EXPECT_TRUE(log().contains("has no audio source template"));
}

struct FacingEntity : engine::HostBehaviour, IStimulusEntity {
  ENGINE_TYPE(FacingEntity, "Tests.FacingEntity", engine::HostBehaviour)
 public:
  bool stimulusFlipped() const override { return true; }
  engine::Vec2 stimulusForward() const override { return {-1.0f, 0.0f}; }
};

TEST_F(AudioStimulusSpawnerImpactTest, FacingComesFromTheEntityAboveTheSense) {
  app().types().add<FacingEntity>();
  engine::SceneObject& zombie = engine::SceneObject::create("Zombie");
  zombie.addComponent<FacingEntity>();
  engine::SceneObject& head = engine::SceneObject::create("Head", &zombie.transform());
  // The listener is added while its object is inactive and comes alive afterwards, already placed
  // below the entity that supplies its facing.
  head.setActive(false);
  auto& l = head.addComponent<VisualStimulusListener>();
  head.setActive(true);
  evaluate();
  EXPECT_TRUE(l.flipped());
  EXPECT_EQ(l.forward(), engine::Vec2(-1.0f, 0.0f));
}

}  // namespace
