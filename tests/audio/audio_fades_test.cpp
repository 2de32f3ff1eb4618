// Fades: the fader's re-timing rules, and equal-power cross-fades of the music channel whose
// two source volumes keep a constant sum of squares.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/sonbox/audio_controller.h"
#include "audio/sonbox/audio_fader.h"
#include "tests/audio/audio_fixture.h"

namespace audiotest {
namespace {

using Vt::Sonbox::AudioController;
using Vt::Sonbox::AudioFader;
using Vt::Sonbox::AudioObject;

TEST(AudioFaderTest, ALaterSecondFadeOutIsIgnoredAndAnEarlierOneKeepsThePresentLevel) {
  AudioFader f;
  // A fade of 2 s starting at time 0 falls linearly: 0.5 after 1 s and 0.25 after 1.5 s.
  f.FadeOut(2.0f, 0.0f);
  f.time = 1.0;
  EXPECT_NEAR(f.Get(), 0.5f, 1e-6f);
  f.FadeOut(5.0f, 0.0f);  // would end at 6 s, after the running one
  EXPECT_NEAR(f.Get(), 0.5f, 1e-6f);
  f.time = 1.5;
  EXPECT_NEAR(f.Get(), 0.25f, 1e-6f);
  f.time = 1.0;
  AudioFader g;
  g.FadeOut(2.0f, 0.0f);
  g.time = 1.0;
  // The new fade starts from the present 0.5 and not from 1, which would be heard as a jump.
  // Halfway through its 0.5 s, at 1.25 s, the level is 0.25.
  g.FadeOut(0.5f, 0.0f);  // ends at 1.5 s, earlier
  EXPECT_NEAR(g.Get(), 0.5f, 1e-6f) << "the present level stays";
  g.time = 1.25;
  EXPECT_NEAR(g.Get(), 0.25f, 1e-6f);
  g.time = 1.5;
  bool finished = false;
  // The flag is set once the fade has reached its end at 1.5 s.
  EXPECT_EQ(g.Get(finished), 0.0f);
  EXPECT_TRUE(finished);
}

TEST(AudioFaderTest, AFadeInThatStopsAFadeOutContinuesFromThePresentLevel) {
  AudioFader f;
  f.FadeOut(1.0f, 0.0f);
  f.time = 0.75;
  EXPECT_NEAR(f.Get(), 0.25f, 1e-6f);
  // Passing true cancels the fade-out. A level of 0.25 corresponds to 0.5 s into a 2 s fade-in, so
  // one second later it is 1.5 / 2 = 0.75, and it is full at 2.25 s.
  f.FadeIn(2.0f, true);
  EXPECT_NEAR(f.Get(), 0.25f, 1e-6f);
  f.time = 1.75;
  EXPECT_NEAR(f.Get(), 0.75f, 1e-6f);
  f.time = 3.0;
  EXPECT_NEAR(f.Get(), 1.0f, 1e-6f);
}

class MusicCrossFadeTest : public AudioFixture {};

TEST_F(MusicCrossFadeTest, EqualPowerCrossFadesKeepTheSumOfSquaresConstant) {
  auto& music = category("Music");
  item(music, "A", 1, 20.0f);
  item(music, "B", 1, 20.0f);
  controller->EqualPowerCrossfade = true;
  controller->musicCrossFadeTime = 2.0f;
  startController();
  AudioObject* a = AudioController::PlayMusic("A");
  step(10);
  AudioObject* b = AudioController::PlayMusic("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(AudioController::GetCurrentMusic(), b);
  int checked = 0;
  // 110 frames are 2.2 s, a little more than the 2 s fade, so the loop also sees the old track
  // end.
  for (int i = 0; i < 110; ++i) {
    step(1);
    // Once the old track stops, its source no longer counts and the sum is not checked.
    const float va = a->IsPlaying() ? a->primaryAudioSource()->volume : 0.0f;
    const float vb = b->primaryAudioSource()->volume;
    if (a->IsPlaying()) {
      // Halfway both volumes are near 0.707 and their squares add up to 1; a linear fade would
      // give 0.5 there.
      EXPECT_NEAR(va * va + vb * vb, 1.0f, 0.03f) << "frame " << i << ": " << va << " " << vb;
      ++checked;
    }
  }
  // Guards against a loop that checked next to nothing; the fade spans about 100 frames.
  EXPECT_GT(checked, 95);
  EXPECT_FALSE(a->IsPlaying()) << "the old track is gone after the fade";
  EXPECT_NEAR(b->primaryAudioSource()->volume, 1.0f, 1e-4f);
}

TEST_F(MusicCrossFadeTest, WithoutACrossFadeTheOldTrackStopsAtOnce) {
  auto& music = category("Music");
  item(music, "A", 1, 20.0f);
  item(music, "B", 1, 20.0f);
  startController();
  AudioObject* a = AudioController::PlayMusic("A");
  step(5);
  AudioObject* b = AudioController::PlayMusic("B");
  // No frame runs after the second PlayMusic(), so the old track must stop within that call.
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_NEAR(b->primaryAudioSource()->volume, 1.0f, 1e-6f);
  AudioController::EnableMusic(false);
  EXPECT_EQ(AudioController::PlayMusic("A"), nullptr) << "a disabled channel plays nothing";
  // The refused play leaves the current music as it was.
  EXPECT_EQ(AudioController::GetCurrentMusic(), b);
}

}  // namespace
}  // namespace audiotest
