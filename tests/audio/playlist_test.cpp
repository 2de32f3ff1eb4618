// Music playlists: in order with and without looping, and a shuffled looping list that never
// repeats one of its most recent tracks.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "audio/sonbox/audio_controller.h"
#include "audio/sonbox/audio_random.h"
#include "tests/audio/audio_fixture.h"

namespace audiotest {
namespace {

using Vt::Sonbox::AudioController;

// Plays short tracks from two playlists and checks which one is current after they end by
// themselves or are skipped by hand. SetUp registers eight tracks of 0.2 s and hands the playlists
// to the controller before it starts. Shuffle and loop are set by the test that needs them, before
// playback begins.
class PlaylistTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    auto& music = category("Music");
    for (int i = 0; i < 8; ++i) item(music, std::string("T").append(std::to_string(i)), 1, 0.2f);
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(std::string("T").append(std::to_string(i)));
    controller->musicPlaylists = {Vt::Sonbox::Playlist{"Eight", ids}, Vt::Sonbox::Playlist{"Two", {"T0", "T1"}}};
    // Without a gap between tracks the timing follows from the clip lengths alone.
    controller->delayBetweenPlaylistTracks = 0.0f;
    startController();
  }
  static std::string current() {
    auto* m = AudioController::GetCurrentMusic();
    return m ? m->audioID : std::string("<none>");
  }
};

TEST_F(PlaylistTest, InOrderTheTracksFollowEachOtherAndTheEndIsReported) {
  int finished = 0;
  controller->playlistFinishedEvent = [&](const Vt::Sonbox::Playlist& p) {
    EXPECT_EQ(p.name, "Two");
    ++finished;
  };
  ASSERT_NE(AudioController::PlayMusicPlaylist("Two"), nullptr);
  EXPECT_EQ(current(), "T0");
  EXPECT_TRUE(AudioController::IsPlaylistPlaying());
  step(15);  // 0.3 s: the first track ended by itself
  EXPECT_EQ(current(), "T1");
  // At 0.6 s both tracks of 0.2 s are over, and without looping the playlist ends and reports it
  // exactly once.
  step(15);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(AudioController::IsPlaylistPlaying());
  EXPECT_FALSE(AudioController::SetCurrentMusicPlaylist("Nope"));
  EXPECT_LOGGED(log(), "Playlist with name Nope not found");
}

TEST_F(PlaylistTest, AShuffledLoopingPlaylistOfEightNeverRepeatsOneOfTheLastSix) {
  // A fixed seed makes the shuffle the same on each run, so a failure can be repeated.
  Vt::Sonbox::AudioRandom::seed(3);
  controller->shufflePlaylist = true;
  controller->loopPlaylist = true;
  ASSERT_NE(AudioController::PlayMusicPlaylist("Eight"), nullptr);
  std::deque<std::string> recent{current()};
  // Skips by hand without running a frame. With six of eight tracks excluded, two remain to choose
  // from at each skip.
  for (int i = 0; i < 40; ++i) {
    ASSERT_NE(AudioController::PlayNextMusicOnPlaylist(), nullptr);
    const std::string now = current();
    for (const std::string& r : recent) EXPECT_NE(now, r) << "track " << i;
    recent.push_back(now);
    // Keeps the window at six; it starts with only the first track and fills up during the first
    // skips.
    if (recent.size() > 6) recent.pop_front();
  }
}

}  // namespace
}  // namespace audiotest
