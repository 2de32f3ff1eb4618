// A link that breaks is heard at once: the break sound's first sample lies within one frame
// of the break step in the mixed output.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/entities/vehicle_sound.h"
#include "engine/audio/audio_system.h"
#include "tests/audio/audio_fixture.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/vidade_types.h"

namespace audiotest {
namespace {

// Records the mixed output to a wave file while a link is broken, then decodes the file and
// searches for the first audible sample. LinkBreakSound sits on an object of its own and hears of
// the break without a reference to the link. The recording must start before the break, so that
// the silence ahead of it gives the sample positions a known origin.
class LinkBreakSoundTest : public AudioFixture {};

TEST_F(LinkBreakSoundTest, TheBreakSoundStartsWithinOneFrameOfTheBreak) {
  registerVidadeTypes(app().types());
  auto& cat = category("Bridge");
  item(cat, "LinkBreak", 1, 0.5f);
  startController();
  auto& listener = engine::SceneObject::create("BridgeSounds");
  listener.addComponent<Vt::GameSDK::Audio::LinkBreakSound>();
  auto& link = engine::SceneObject::create("Link");
  auto& component = link.addComponent<Vt::VavaveReriRIZ::VidadeLinkComponent>();
  engine::audio::AudioSystem& sys = *engine::audio::AudioSystem::of(engine());
  const auto wav = dataDir() / "break.wav";
  ASSERT_TRUE(sys.recordTo(wav.string()));
  step(7);
  const std::int64_t breakAt = sys.dspFrames();
  component.breakLink({0, 0}, {0, 0});
  step(10);
  sys.stopRecording();
  std::string error;
  auto data = engine::audio::decodeFile(wav.string(), error);
  ASSERT_TRUE(data) << error;
  std::int64_t first = -1;
  // Samples are interleaved in pairs, so i * 2 reads the first channel of frame i.
  for (std::int64_t i = 0; i < data->frames; ++i)
    if (std::fabs(data->samples[static_cast<std::size_t>(i * 2)]) > 1e-3f) {
      first = i;
      break;
    }
  // Seven steps of 960 frames precede the break, so the sound must begin between recorded frames
  // 6720 and 7680.
  const std::int64_t recordedFrom = breakAt - 7 * 960;
  ASSERT_GE(first, 0) << "no break sound";
  EXPECT_GE(recordedFrom + first, breakAt);
  EXPECT_LE(recordedFrom + first, breakAt + 960) << "later than one frame after the break";
}

}  // namespace
}  // namespace audiotest
