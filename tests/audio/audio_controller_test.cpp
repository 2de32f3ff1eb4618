// The audio controller: sub-item choice, minimum interval, instance limits, the category
// tree's volumes and pause/stop, and the audio objects' stop, callback and pause rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <map>
#include <vector>

#include "audio/sonbox/audio_controller.h"
#include "audio/sonbox/audio_random.h"
#include "engine/testing/support/allocation_counter.h"
#include "tests/audio/audio_fixture.h"

namespace audiotest {
namespace {

using Vt::Sonbox::AudioController;
using Vt::Sonbox::AudioItem;
using Vt::Sonbox::AudioObject;
using Vt::Sonbox::AudioPickSubItemMode;

// Gives -1 both for a null object and for an object without a sub-item, so a refused play shows up
// as -1 in a list of picks.
int subIndex(AudioObject* o) { return o && o->subItem() ? o->subItem()->_subItemID : -1; }

// Tests add categories and items first and then call startController(), which activates the
// controller and runs one frame. A frame lasts 0.02 s here, so step(50) is one second.
class AudioControllerTest : public AudioFixture {};

TEST_F(AudioControllerTest, PickModes) {
  struct Case {
    const char* name;
    AudioPickSubItemMode mode;
    int subItems;
    int plays;
    // Checked over the picks (each play's sub-item index, or -1 for nothing played).
    std::function<void(const std::vector<int>&)> check;
  };
  // The inner lambda copies the wanted list, because the parameter is gone by the time a case's
  // check runs.
  auto exact = [](std::vector<int> want) { return [want](const std::vector<int>& got) { EXPECT_EQ(got, want); }; };
  const Case cases[] = {
      {"one sub-item plays whatever the mode", AudioPickSubItemMode::Disabled, 1, 3, exact({0, 0, 0})},
      {"disabled with two plays nothing", AudioPickSubItemMode::Disabled, 2, 2, exact({-1, -1})},
      {"sequence wraps", AudioPickSubItemMode::Sequence, 3, 5, exact({0, 1, 2, 0, 1})},
      {"not the same twice alternates with two", AudioPickSubItemMode::RandomNotSameTwice, 2, 8,
       [](const std::vector<int>& g) {
         // With two sub-items, unequal neighbours already mean strict alternation, such as 0, 1,
         // 0, 1 or 1, 0, 1, 0.
         for (std::size_t i = 1; i < g.size(); ++i) EXPECT_NE(g[i], g[i - 1]);
       }},
      {"not the same twice never repeats with four", AudioPickSubItemMode::RandomNotSameTwice, 4, 40,
       [](const std::vector<int>& g) {
         for (std::size_t i = 1; i < g.size(); ++i) EXPECT_NE(g[i], g[i - 1]);
         // The set removes duplicates, so a size of 4 proves that each index came up at least once
         // in the 40 plays.
         EXPECT_EQ(std::set<int>(g.begin(), g.end()).size(), 4u);
       }},
      {"random reaches every sub-item", AudioPickSubItemMode::Random, 3, 60,
       [](const std::vector<int>& g) { EXPECT_EQ(std::set<int>(g.begin(), g.end()).size(), 3u); }},
      {"odds and evens alternate parity", AudioPickSubItemMode::RandomNotSameTwiceOddsEvens, 4, 20,
       [](const std::vector<int>& g) {
         // The picks start even and then switch parity: 0 or 2 first, then 1 or 3, and so on.
         EXPECT_EQ(g[0] % 2, 0) << "a last of -1 counts as odd";
         for (std::size_t i = 1; i < g.size(); ++i) EXPECT_NE(g[i] % 2, g[i - 1] % 2);
       }},
      {"sequence with random start continues in order", AudioPickSubItemMode::SequenceWithRandomStart, 4, 6,
       [](const std::vector<int>& g) {
         // The first pick is random, so just the order after it is fixed; the modulo covers the
         // wrap, where 3 is followed by 0.
         for (std::size_t i = 1; i < g.size(); ++i) EXPECT_EQ(g[i], (g[i - 1] + 1) % 4);
       }},
      {"loop sequence starts with the first", AudioPickSubItemMode::StartLoopSequenceWithFirst, 3, 3,
       exact({0, 0, 0})},
  };
  auto& cat = category("Sfx");
  int n = 0;
  // Each case gets an item of its own, Hit0, Hit1 and so on, so the last pick remembered for one
  // mode cannot influence the next case. The items must exist before the controller starts.
  for (const Case& c : cases) item(cat, "Hit" + std::to_string(n++), c.subItems, 0.05f).SubItemPickMode = c.mode;
  startController();
  // A fixed seed makes the random modes repeatable, so the checks that every index turns up give
  // the same result on each run.
  Vt::Sonbox::AudioRandom::seed(7);
  // Counting from zero again rebuilds the same ids in the same order as the loop that created the
  // items.
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "Hit" + std::to_string(n++);
    std::vector<int> picks;
    // No frame passes between these plays. They still get through because the fixture sets the
    // minimum interval of its items to 0.
    for (int i = 0; i < c.plays; ++i) picks.push_back(subIndex(AudioController::Play(id)));
    c.check(picks);
  }
}

TEST_F(AudioControllerTest, AllAndTwoSimultaneouslyStartSeveralObjects) {
  auto& cat = category("Sfx");
  item(cat, "Chord", 3).SubItemPickMode = AudioPickSubItemMode::AllSimultaneously;
  item(cat, "Pair", 3).SubItemPickMode = AudioPickSubItemMode::TwoSimultaneously;
  startController();
  AudioController::Play("Chord");
  // Play() returns a single object, so the number started has to be read from the controller.
  EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("Chord"), 3);
  AudioController::Play("Pair");
  auto pair = AudioController::GetPlayingAudioObjects("Pair");
  // The size is asserted, not just expected, because the next line indexes both entries. Those two
  // must come from different sub-items.
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_NE(subIndex(pair[0]), subIndex(pair[1]));
}

TEST_F(AudioControllerTest, ResetSequenceStartsTheSequenceOver) {
  auto& cat = category("Sfx");
  item(cat, "Step", 3).SubItemPickMode = AudioPickSubItemMode::Sequence;
  startController();
  EXPECT_EQ(subIndex(AudioController::Play("Step")), 0);
  EXPECT_EQ(subIndex(AudioController::Play("Step")), 1);
  // Without the reset the third play would give index 2, the next in the sequence.
  AudioController::ResetAllSequences();
  EXPECT_EQ(subIndex(AudioController::Play("Step")), 0);
}

TEST_F(AudioControllerTest, PlaysWithinTheMinimumIntervalAreDroppedButScheduledOnesAreNot) {
  auto& cat = category("Sfx");
  // Overrides the interval of 0 that the fixture gives its items.
  item(cat, "Click", 1).MinTimeBetweenPlayCalls = 0.1f;
  startController();
  EXPECT_NE(AudioController::Play("Click"), nullptr);
  // No time has passed since the first play, so this one falls inside the 0.1 s and returns null.
  EXPECT_EQ(AudioController::Play("Click"), nullptr);
  EXPECT_NE(AudioController::PlayScheduled("Click", 5.0, {}), nullptr);
  step(6);  // 0.12 s
  EXPECT_NE(AudioController::Play("Click"), nullptr);
}

TEST_F(AudioControllerTest, TheInstanceLimitFadesTheOldestOutOverAFifthOfASecond) {
  auto& cat = category("Voices");
  // Clips of 10 s outlast the test, so an object that stops was stopped by the limit and did not
  // simply run out.
  item(cat, "Groan", 1, 10.0f).MaxInstanceCount = 2;
  startController();
  AudioObject* first = AudioController::Play("Groan");
  // A frame between the plays gives the objects different start times, which makes clear which one
  // is the oldest.
  step(1);
  AudioObject* second = AudioController::Play("Groan");
  step(1);
  AudioObject* third = AudioController::Play("Groan");
  ASSERT_TRUE(first && second && third);
  EXPECT_TRUE(first->isFadingOut()) << "the oldest fades";
  EXPECT_FALSE(second->isFadingOut());
  EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("Groan"), 3) << "the victim plays on while it fades";
  // With three playing (one fading) a fourth stops the oldest of all at once.
  AudioObject* fourth = AudioController::Play("Groan");
  // The first object was already fading and is still the oldest, so it is cut off without a new
  // fade and the second is left alone.
  ASSERT_TRUE(fourth);
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_FALSE(second->isFadingOut());
  // 15 frames are 0.3 s, longer than the 0.2 s fade. Three objects still play although the limit
  // is 2, because the fourth play removed the object that was already on its way out and started
  // no further fade.
  step(15);
  EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("Groan"), 3);
  EXPECT_TRUE(second->IsPlaying());
  EXPECT_TRUE(third->IsPlaying());
  EXPECT_TRUE(fourth->IsPlaying());
}

TEST_F(AudioControllerTest, VolumesMultiplyDownTheCategoryTree) {
  // The controller owns categories through unique_ptr, so these references stay valid while its
  // vector grows.
  auto& root = category("Master", "", 0.5f);
  auto& mid = category("Sfx", "Master", 0.8f);
  auto& leaf = category("Ui", "Sfx", 0.5f);
  item(leaf, "Click", 1, 5.0f).Volume = 0.5f;
  (void)root;
  (void)mid;
  startController();
  AudioObject* o = AudioController::Play("Click");
  ASSERT_TRUE(o);
  // The category total is the product along the parent chain: 0.5 * 0.5 * 0.8 = 0.2 for Ui, Sfx
  // and Master. The item's own 0.5 brings the object to 0.1.
  EXPECT_NEAR(leaf.VolumeTotal(), 0.2f, 1e-6f);
  EXPECT_NEAR(o->volumeTotal(), 0.1f, 1e-6f);
  // The source does not get the plain product but its value after TransformVolume(), so expected
  // values go through the same function.
  EXPECT_NEAR(o->primaryAudioSource()->volume, AudioObject::TransformVolume(0.1f), 1e-6f);
  // Halving Sfx from 0.8 to 0.4 halves the product to 0.05. No frame runs before the check, so the
  // change has to be pushed to playing objects within the call.
  AudioController::SetCategoryVolume("Sfx", 0.4f);
  EXPECT_NEAR(o->primaryAudioSource()->volume, AudioObject::TransformVolume(0.05f), 1e-6f)
      << "a parent's change reaches a playing child at once";
  // The global volume is one more factor: 0.05 * 0.5 = 0.025.
  AudioController::SetGlobalVolume(0.5f);
  EXPECT_NEAR(o->primaryAudioSource()->volume, AudioObject::TransformVolume(0.025f), 1e-6f);
  // One zero at the root makes the whole product zero, and Play() then returns null instead of
  // starting a silent object.
  AudioController::SetCategoryVolume("Master", 0.0f);
  EXPECT_EQ(AudioController::Play("Click"), nullptr) << "a silent category plays nothing";
  AudioController::SetCategoryVolume("Nowhere", 1.0f);
  EXPECT_LOGGED(log(), "No audio category with name Nowhere");
}

TEST_F(AudioControllerTest, PauseAndStopOfAParentCategoryReachTheChildren) {
  category("Sim");
  // The parent is given by name, and Ui stays outside the tree as the control that must not react.
  auto& child = category("Vehicles", "Sim");
  auto& other = category("Ui");
  item(child, "Engine", 1, 10.0f);
  item(other, "Click", 1, 10.0f);
  startController();
  AudioObject* engineSound = AudioController::Play("Engine");
  AudioObject* click = AudioController::Play("Click");
  // With a fade time of 0 the pause takes effect within the call, so it is checked without a frame
  // in between.
  AudioController::PauseCategory("Sim", 0.0f);
  EXPECT_TRUE(engineSound->IsPaused());
  EXPECT_FALSE(click->IsPaused());
  AudioController::UnpauseCategory("Sim", 0.0f);
  EXPECT_FALSE(engineSound->IsPaused());
  AudioController::StopCategory("Sim", 0.0f);
  step(1);
  EXPECT_FALSE(engineSound->IsPlaying());
  EXPECT_TRUE(click->IsPlaying());
}

TEST_F(AudioControllerTest, StopFadesOverTheSubItemsFadeOutAndSkipsTheCallback) {
  auto& cat = category("Sfx");
  // The fade length belongs to the sub-item; Stop() without arguments picks it up from there.
  item(cat, "Hum", 1, 10.0f).subItems[0].FadeOut = 1.5f;
  startController();
  AudioObject* o = AudioController::Play("Hum");
  int called = 0;
  o->completelyPlayedDelegate = [&](AudioObject&) { ++called; };
  // The raw pointer cannot tell whether the object has gone back to the pool, while this reference
  // turns null when it does.
  Vt::Essentials::PoolableReference<AudioObject> ref(o);
  step(2);
  o->Stop();
  // After 1 s of the 1.5 s fade about a third of the level is left, so the object still plays but
  // below 0.5. The 30 frames further down bring the total to 1.6 s, past the end.
  step(50);  // 1 s
  ASSERT_NE(ref.get(), nullptr);
  EXPECT_TRUE(o->IsPlaying());
  EXPECT_LT(o->volumeTotal(), 0.5f);
  step(30);
  EXPECT_EQ(ref.get(), nullptr) << "back in the pool";
  // The delegate reports a clip that played to its end; an explicit Stop() must not trigger it,
  // even once the fade is complete.
  EXPECT_EQ(called, 0);
}

TEST_F(AudioControllerTest, ACallbackThatStartsTheObjectAgainKeepsItAlive) {
  auto& cat = category("Sfx");
  item(cat, "Blip", 1, 0.1f);
  startController();
  AudioObject* o = AudioController::Play("Blip");
  Vt::Essentials::PoolableReference<AudioObject> ref(o);
  int plays = 0;
  o->completelyPlayedDelegate = [&](AudioObject& self) {
    // The first two ends start the object again from within its own callback, so the controller
    // must not return it to the pool after the delegate has run. The third end starts nothing.
    if (++plays < 3) self.Play();
  };
  // 40 frames are 0.8 s, ample for three runs of a 0.1 s clip.
  step(40);
  EXPECT_EQ(plays, 3);
  EXPECT_EQ(ref.get(), nullptr) << "the third end lets it go";
}

TEST_F(AudioControllerTest, APausedDelayedStartKeepsTheTimeItStillHadToWait) {
  auto& cat = category("Sfx");
  item(cat, "Late", 1, 5.0f).Delay = 2.0f;
  startController();
  AudioObject* o = AudioController::Play("Late");
  ASSERT_TRUE(o);
  // Paused before any frame has run, so the whole delay of 2 s is still outstanding.
  o->Pause();
  // Far longer than the delay: if the wait went on during the pause, the clip would start right
  // after Unpause().
  step(500);  // 10 s
  o->Unpause();
  step(90);  // 1.8 s: not yet
  EXPECT_NEAR(o->primaryAudioSource()->time(), 0.0f, 1e-6f);
  // 110 frames since the resume are 2.2 s, which less the 2 s delay puts the clip at about 0.2 s,
  // between the two bounds below.
  step(20);  // 2.2 s after the resume
  EXPECT_GT(o->primaryAudioSource()->time(), 0.1f);
  EXPECT_LT(o->primaryAudioSource()->time(), 0.3f);
}

TEST_F(AudioControllerTest, MissingIdsAndListenersAreReported) {
  category("Sfx");
  startController();
  EXPECT_EQ(AudioController::Play("Nope"), nullptr);
  EXPECT_LOGGED(log(), "Audio item with name 'Nope' does not exist");
  // Unknown names are not fatal: Stop() answers false and the volume query answers 0.
  EXPECT_FALSE(AudioController::Stop("Nope"));
  EXPECT_EQ(AudioController::GetCategoryVolume("Nope"), 0.0f);
}

TEST_F(AudioControllerTest, AMutedControllerSilencesEffectsButNotMusic) {
  auto& cat = category("Sfx");
  item(cat, "Click", 1, 5.0f);
  auto& music = category("Music");
  item(music, "Theme", 1, 5.0f);
  startController();
  AudioObject* click = AudioController::Play("Click");
  // Started through PlayMusic(), unlike the click, so the two objects show how muting treats each
  // kind.
  AudioObject* theme = AudioController::PlayMusic("Theme");
  AudioController::MuteSound(true);
  // Muting turns the volume down within the call, before any frame runs.
  EXPECT_EQ(click->primaryAudioSource()->volume, 0.0f);
  EXPECT_GT(theme->primaryAudioSource()->volume, 0.9f);
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

TEST_F(AudioControllerTest, AnObjectBackFromThePoolPlaysAgain) {
  auto& cat = category("Sfx");
  // A looping item never ends by itself, so the object returns to the pool through the stop below.
  item(cat, "Loop", 1, 2.0f).Loop = AudioItem::LoopMode::LoopSubitem;
  auto& parent = engine::SceneObject::create("Holder");
  startController();
  AudioObject* a = AudioController::Play("Loop", &parent.transform());
  ASSERT_TRUE(a);
  AudioController::StopCategory("Sfx", 0.0f);
  // Gives the stopped object time to get back to the pool; the second play can then receive the
  // same pointer.
  step(10);
  EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("Loop"), 0);
  AudioObject* b = AudioController::Play("Loop", &parent.transform());
  ASSERT_TRUE(b);
  EXPECT_EQ(a, b) << "the pooled copy serves again";
  EXPECT_TRUE(b->IsPlaying());
  // Further frames show that nothing left over from the earlier stop ends the reused object.
  step(2);
  EXPECT_TRUE(b->IsPlaying());
  EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("Loop"), 1);
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

// Plays from the pool allocate nothing once the pool holds enough objects: no list of chosen
// sub-items and no new name per play, whichever pick mode, and a loop sequence's next part
// (another clip on the same object) renames it in place.
TEST_F(AudioControllerTest, SteadyPlaysFromThePoolAllocateNothing) {
  auto& cat = category("Sfx");
  item(cat, "RandomThree", 3, 0.05f).SubItemPickMode = AudioPickSubItemMode::RandomNotSameTwice;
  item(cat, "Chord", 2, 0.05f).SubItemPickMode = AudioPickSubItemMode::AllSimultaneously;
  item(cat, "Pair", 3, 0.05f).SubItemPickMode = AudioPickSubItemMode::TwoSimultaneously;
  // Started once before the counting, this loop keeps changing clips while the other items play,
  // so its part changes fall into the counted windows too.
  auto& sequence = item(cat, "Sequence", 3, 0.05f);
  sequence.SubItemPickMode = AudioPickSubItemMode::Sequence;
  sequence.Loop = AudioItem::LoopMode::LoopSequence;
  startController();
  AudioObject* looping = AudioController::Play("Sequence");
  ASSERT_TRUE(looping);
  auto round = [&] {
    // ASSERT_TRUE returns from the lambda alone, so a failed play ends that round and not the
    // test.
    for (const char* id : {"RandomThree", "Chord", "Pair"}) ASSERT_TRUE(AudioController::Play(id));
    // Five frames are 0.1 s, twice the length of the 0.05 s clips.
    step(5);  // every clip of the round ends and its object goes back to the pool
  };
  const auto counts = engine::testing::allocationsUntilCleanWindow(4, [&] {
    // Six rounds cover 0.6 s, enough for the looping object to move through its three parts
    // several times.
    for (int i = 0; i < 6; ++i) round();
  });
  EXPECT_TRUE(counts.clean()) << counts.text();
  EXPECT_TRUE(looping->IsPlaying()) << "the sequence went on through its parts meanwhile";
  // rfind() with position 0 can match nowhere but at the start, so this is a prefix test and the
  // rest of the name may vary.
  EXPECT_EQ(looping->sceneObject().name().rfind("AudioObject:Sequence", 0), 0u) << looping->sceneObject().name();
}

}  // namespace
}  // namespace audiotest
