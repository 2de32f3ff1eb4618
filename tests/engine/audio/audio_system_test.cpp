// The engine's audio through the null output: the DSP clock follows the frame time, scheduled
// starts land on their exact sample, pitch, pan, groups, pause and seeking act on what the
// mixer renders, a long clip streamed as it plays sounds exactly like its whole decode, and a
// clip that cannot be read logs once and stays silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"

namespace {

using engine::audio::AudioClip;
using engine::audio::AudioSource;
using engine::audio::AudioSystem;
using engine::audio::decodeFile;
using engine::audio::kSampleRate;

// Samples are interleaved, hence frames times channels. With a constant level, any rendered sample
// divided by value gives the gain the mixer applied.
std::shared_ptr<AudioClip> constantClip(float value, int frames, int channels = 1, int rate = kSampleRate) {
  return AudioClip::fromSamples("dc", std::vector<float>(static_cast<std::size_t>(frames * channels), value), channels,
                                rate);
}

class AudioSystemTest : public engine::testing::EngineTest {
 protected:
  // 1/50 s frames: 960 output frames each, so frame counts and sample counts line up.
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c;
    c.frameTime = 0.02;
    return c;
  }
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
    wav = dataDir() / "out.wav";
    // Recording starts before the first step, so an index into the file equals a DSP frame number
    // and tests can compare the two directly.
    ASSERT_TRUE(system().recordTo(wav.string()));
  }
  // Looked up on each call instead of being kept, since a test may replace the engine through
  // restartApp().
  AudioSystem& system() { return *AudioSystem::of(engine()); }
  AudioSource& source() {
    auto& o = engine::SceneObject::create("Speaker");
    return o.addComponent<AudioSource>();
  }
  // Stops recording and returns the left channel of what was rendered.
  std::vector<float> rendered() {
    // Recording ends before the file is decoded, so later steps no longer reach this file; call it
    // once, after the last step of interest.
    system().stopRecording();
    std::string error;
    auto data = decodeFile(wav.string(), error);
    EXPECT_TRUE(data) << error;
    std::vector<float> left;
    if (!data) return left;
    // The recording is interleaved stereo, so the left sample of frame i sits at i * 2.
    for (std::int64_t i = 0; i < data->frames; ++i) left.push_back(data->samples[static_cast<std::size_t>(i * 2)]);
    return left;
  }
  // Returns the index of the first sample louder than 0.001, or -1 when the whole recording is
  // silent.
  static std::int64_t firstSound(const std::vector<float>& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
      if (std::fabs(s[i]) > 1e-3f) return static_cast<std::int64_t>(i);
    return -1;
  }
  std::filesystem::path wav;
};

TEST_F(AudioSystemTest, TheDspClockAdvancesByTheFrameTime) {
  const double before = system().dspTime();
  step(10);
  EXPECT_NEAR(system().dspTime() - before, 0.2, 1e-9);
}

TEST_F(AudioSystemTest, ScheduledStartsLandOnTheirExactSample) {
  AudioSource& a = source();
  a.setClip(constantClip(0.5f, kSampleRate));
  // 0.7537 s is not on a frame or buffer boundary.
  const std::int64_t at = 36178;
  a.playScheduled(static_cast<double>(at) / kSampleRate);
  EXPECT_TRUE(a.isPlaying()) << "a scheduled play counts as playing";
  step(60);
  const auto s = rendered();
  // 36178 is 37 * 960 + 658, so the start falls inside a frame's block; a mixer that began voices
  // at block starts would miss it by hundreds of samples.
  EXPECT_EQ(firstSound(s), at);
  EXPECT_NEAR(s[static_cast<std::size_t>(at) + 10], 0.5f, 1e-3f);
}

TEST_F(AudioSystemTest, DelayedPlayStartsThatLongAfterTheClockOfTheCall) {
  // Moves the clock off zero, so a delay counted from the start of the engine instead of from the
  // call would show up.
  step(3);
  const std::int64_t now = system().dspFrames();
  AudioSource& a = source();
  a.setClip(constantClip(0.5f, kSampleRate));
  a.playDelayed(0.25);
  step(30);
  EXPECT_EQ(firstSound(rendered()), now + kSampleRate / 4);
}

TEST_F(AudioSystemTest, PitchTwoAdvancesTimeTwiceAsFastAndEndsTheClipEarly) {
  AudioSource& a = source();
  AudioSource& b = source();
  a.setClip(constantClip(0.1f, kSampleRate * 2));
  b.setClip(constantClip(0.1f, kSampleRate * 2));
  a.setPitch(2.0f);
  a.play();
  b.play();
  step(1);  // published
  step(25);  // 0.5 s rendered
  // The tolerance covers a little more than one frame of 0.02 s; it is doubled for the other
  // source, whose position moves twice as far per frame.
  EXPECT_NEAR(b.time(), 0.5f, 0.03f);
  EXPECT_NEAR(a.time(), 1.0f, 0.06f);
  step(30);
  EXPECT_FALSE(a.isPlaying()) << "a 2 s clip at pitch 2 ends after 1 s";
  EXPECT_TRUE(b.isPlaying());
}

TEST_F(AudioSystemTest, VolumePanGroupsAndMuteScaleWhatIsHeard) {
  struct Case {
    const char* name;
    float volume, pan, groupDb;
    bool mute;
    float expectLeft;
  };
  const Case cases[] = {
      {"full", 1.0f, 0.0f, 0.0f, false, 0.5f},
      {"half volume", 0.5f, 0.0f, 0.0f, false, 0.25f},
      {"panned right", 1.0f, 1.0f, 0.0f, false, 0.0f},
      {"panned half left keeps the left", 1.0f, -0.5f, 0.0f, false, 0.5f},
      {"group at -6 dB", 1.0f, 0.0f, -6.0206f, false, 0.25f},
      {"muted", 1.0f, 0.0f, 0.0f, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each row keeps groups and voices of the last row out of the mix, but it
    // also drops the recording, which is therefore started again.
    restartApp();
    startEmpty();
    ASSERT_TRUE(system().recordTo(wav.string()));
    AudioSource& a = source();
    a.setClip(constantClip(0.5f, kSampleRate));
    a.volume = c.volume;
    a.pan = c.pan;
    a.mute = c.mute;
    auto& parent = system().group("Master");
    auto& g = system().group("Sfx", &parent);
    // -6.0206 dB is a factor of 10^(-6.0206 / 20) = 0.5, which turns the clip's 0.5 into 0.25.
    g.setVolumeDb(c.groupDb);
    a.outputGroup = &g;
    a.play();
    step(10);
    const auto s = rendered();
    // Ten steps render 9600 frames, so sample 5000 lies well after the start; the check also
    // guards the index below.
    ASSERT_GT(s.size(), 5000u);
    EXPECT_NEAR(s[5000], c.expectLeft, 2e-3f);
  }
}

TEST_F(AudioSystemTest, PauseHoldsThePositionAndSeekingMovesIt) {
  AudioSource& a = source();
  a.setClip(constantClip(0.1f, kSampleRate * 4));
  a.loop = true;
  a.play();
  // One step to hand the play over to the mixer and 25 that render, 0.5 s in all.
  step(26);
  const float t = a.time();
  EXPECT_NEAR(t, 0.5f, 0.03f);
  a.pause();
  EXPECT_FALSE(a.isPlaying());
  step(25);
  EXPECT_NEAR(a.time(), t, 1e-4f);
  a.unPause();
  a.setTime(3.0f);
  EXPECT_NEAR(a.time(), 3.0f, 1e-4f) << "a position set reads back at once";
  step(26);
  EXPECT_NEAR(a.time(), 3.5f, 0.03f);
  step(50);  // past the end of the looping clip: wraps
  EXPECT_TRUE(a.isPlaying());
  // From about 3.5 s another 50 frames add 1 s; 4.5 s in a 4 s clip wraps to 0.5 s.
  EXPECT_LT(a.time(), 1.0f);
  a.stop();
  EXPECT_FALSE(a.isPlaying());
  // Unlike pause(), stop() gives up the position.
  EXPECT_EQ(a.time(), 0.0f);
}

TEST_F(AudioSystemTest, SpatialSourcesFadeWithDistanceFromTheListener) {
  auto& ear = engine::SceneObject::create("Ear");
  ear.addComponent<engine::audio::AudioListener>();
  AudioSource& a = source();
  a.setClip(constantClip(0.5f, kSampleRate));
  a.spatialBlend = 1.0f;
  a.minDistance = 1.0f;
  a.maxDistance = 100.0f;
  a.transform().setPosition({4.0f, 0.0f, 0.0f});
  a.play();
  step(10);
  const auto s = rendered();
  // At distance 4 with a minimum distance of 1 the gain is 1 / 4, so 0.5 is heard as 0.125.
  EXPECT_NEAR(s[5000], 0.5f / 4.0f, 2e-3f);
}

TEST_F(AudioSystemTest, AClipThatCannotBeReadLogsOnceAndPlaysSilence) {
  const auto bad = dataDir() / "broken.wav";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // clip tries to read them.
  std::ofstream(bad) << "RIFF not really a wave";
  auto clip = std::make_shared<AudioClip>("Broken", bad.string());
  AudioSource& a = source();
  a.setClip(clip);
  a.play();
  step(5);
  a.play();
  // A failed read is remembered: two plays and this explicit load together produce a single log
  // line.
  EXPECT_FALSE(clip->load());
  EXPECT_EQ(log().count("'Broken' could not be read"), 1) << log().dump();
  step(5);
  EXPECT_EQ(firstSound(rendered()), -1);
  auto missing = std::make_shared<AudioClip>("Missing", (dataDir() / "nope.ogg").string());
  EXPECT_FALSE(missing->load());
  EXPECT_EQ(log().count("'Missing' could not be read"), 1);
}

TEST_F(AudioSystemTest, AStreamedClipIsDecodedAsItPlaysAndSoundsLikeItsWholeDecode) {
  const char* src = std::getenv("GAME_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  const std::string path = std::string(src) + "/content/audio/music/menu_loop.ogg";
  std::string error;
  auto whole = decodeFile(path, error);
  ASSERT_TRUE(whole) << error;
  auto streamed = std::make_shared<AudioClip>("Loop", path);
  ASSERT_TRUE(streamed->load());
  auto data = streamed->data();
  ASSERT_TRUE(data->stream) << "a long clip streams";
  EXPECT_EQ(data->frames, whole->frames);
  EXPECT_LT(data->ready(), data->frames / 4) << "loading decodes only the start";
  // Each clip alone, looped at an odd pitch so reads straddle pieces and the wrap; rendered
  // into its own recording and compared sample for sample from its first sound.
  auto render = [&](std::shared_ptr<AudioClip> clip, const char* name, int frames) {
    const auto out = dataDir() / name;
    // Ends the recording begun in SetUp or by an earlier call, so the new file holds this clip
    // alone.
    system().stopRecording();
    EXPECT_TRUE(system().recordTo(out.string()));
    AudioSource& a = source();
    a.setClip(std::move(clip));
    a.loop = true;
    a.setPitch(1.37f);
    a.play();
    step(frames);
    a.stop();
    // Lets the stop reach the mixer before the recording ends, so no voice runs on into the next
    // render.
    step(2);
    system().stopRecording();
    std::string e;
    auto d = decodeFile(out.string(), e);
    EXPECT_TRUE(d) << e;
    return d ? d->samples : std::vector<float>{};
  };
  const float seconds = static_cast<float>(whole->frames) / static_cast<float>(whole->frequency);
  const int partFrames = 25;  // half a second
  render(streamed, "part.wav", partFrames);
  EXPECT_LT(data->ready(), data->frames) << "half a second played decodes only so far";
  // Playing time is the clip's length divided by the pitch, at 50 frames a second; the 40 extra
  // frames give 0.8 s after the loop point.
  const int frames = static_cast<int>(seconds / 1.37f * 50.0f) + 40;  // past the wrap
  auto a = render(AudioClip::fromSamples("Whole", whole->samples, whole->channels, whole->frequency), "whole.wav",
                  frames);
  // A second clip on the same path, because the first has already decoded part of its data and
  // would not test streaming from the start.
  auto b = render(std::make_shared<AudioClip>("Loop2", path), "streamed.wav", frames);
  ASSERT_GT(a.size(), 1000u);
  ASSERT_EQ(a.size(), b.size());
  const auto fa = firstSound(a), fb = firstSound(b);
  ASSERT_GE(fa, 0);
  ASSERT_EQ(fa, fb);
  std::size_t differing = 0;
  // Each comparison adds 0 or 1. It is exact on purpose: streaming may change when samples are
  // decoded, not their values.
  for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  EXPECT_EQ(differing, 0u);
  // This is the data the short render left partly decoded, so finishing it also checks that the
  // pieces join without a gap.
  data->decodeAll();
  EXPECT_EQ(data->ready(), data->frames);
  EXPECT_TRUE(std::equal(whole->samples.begin(), whole->samples.end(), data->samples.begin()));
}

TEST_F(AudioSystemTest, ADestroyedSourceFreesItsVoiceAndFallsSilent) {
  auto& o = engine::SceneObject::create("Speaker");
  AudioSource* a = &o.addComponent<AudioSource>();
  a->setClip(constantClip(0.5f, kSampleRate * 4));
  a->play();
  step(2);
  EXPECT_EQ(system().liveVoices(), 1);
  engine::destroy(o);
  step(2);
  const std::int64_t cut = system().dspFrames();
  EXPECT_EQ(system().liveVoices(), 0);
  step(5);
  const auto s = rendered();
  // The clip lasts 4 s and only a fraction has played, so silence here comes from the destroyed
  // source and not from the clip's end.
  EXPECT_NEAR(s[static_cast<std::size_t>(cut) + 100], 0.0f, 1e-4f);
}

}  // namespace
