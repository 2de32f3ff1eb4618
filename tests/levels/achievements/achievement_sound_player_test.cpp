// The achievement sound: one "AchievementUnlocked" per first-time completion the games
// service reports, nothing after destruction or without audio.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "levels/achievements/achievement_sound_player.h"
#include "levels/achievements/games_service.h"
#include "levels/instruction_machine/handlers/game_audio.h"

namespace levelstest {
namespace {

using Vt::GameSDK::InstructionMachine::GameAudio;
using Vt::GameSDK::Levels::AchievementSoundPlayer;
using Vt::GameSDK::Levels::GamesService;

// Keeps the ids passed to play in call order. The other calls are dropped on purpose, so the size
// of played counts sounds and nothing else.
class FakeAudio : public Vt::GameSDK::InstructionMachine::IGameAudio {
 public:
  void play(const std::string& id) override { played.push_back(id); }
  void stop(const std::string&) override {}
  void playCustomMusic(const std::string&) override {}
  void restoreMusic() override {}
  std::vector<std::string> played;
};

class AchievementSoundPlayerTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
    // Hands out the address of a fixture member, so every test starts with audio present and has
    // to end with it uninstalled.
    GameAudio::install(&audio);
  }
  void TearDown() override {
    // Uninstalled before the base tear-down, so nothing that still runs there can reach the
    // fixture's audio through GameAudio.
    GameAudio::install(nullptr);
    EngineTest::TearDown();
  }
  FakeAudio audio;
};

TEST_F(AchievementSoundPlayerTest, EachFirstCompletionPlaysTheSoundUntilThePlayerIsDestroyed) {
  auto& o = engine::SceneObject::create("Achievements");
  o.addComponent<AchievementSoundPlayer>();
  // The component gets two steps to come up before the first event is raised.
  step(2);
  GamesService::AchievementFirstTimeAchieved.invoke("ChapterOneAccomplished");
  GamesService::AchievementFirstTimeAchieved.invoke("FirstEnemyKilled");
  EXPECT_EQ(audio.played, (std::vector<std::string>{"AchievementUnlocked", "AchievementUnlocked"}));

  GameAudio::install(nullptr);
  GamesService::AchievementFirstTimeAchieved.invoke("UniqueEnemiesKilled1");  // nothing to play on
  // Audio is back before the object is destroyed. Silence at the last event can then only come
  // from the destruction, and the final count of 2 covers both this event and the one raised
  // without audio.
  GameAudio::install(&audio);

  engine::destroy(o);
  step(2);
  GamesService::AchievementFirstTimeAchieved.invoke("ChapterTwoAccomplished");
  EXPECT_EQ(audio.played.size(), 2u);
}

}  // namespace
}  // namespace levelstest
