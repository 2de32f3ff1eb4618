/*
 * Subscribes to the first-time achievement event at start-up and plays one fixed sound for
 * whichever id arrives.
 */
#include "levels/achievements/achievement_sound_player.h"

#include "levels/achievements/games_service.h"
#include "levels/instruction_machine/handlers/game_audio.h"

namespace Vt::GameSDK::Levels {

engine::Routine AchievementSoundPlayer::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx()};
  // The token check prevents a second subscription, which would play the sound twice. The handler
  // captures this, so onDestroyEx() has to remove it.
  if (!token_.id) token_ = GamesService::AchievementFirstTimeAchieved.add([this](const std::string& id) { achieved(id); });
}

void AchievementSoundPlayer::onDestroyEx() {
  if (token_.id) GamesService::AchievementFirstTimeAchieved.remove(token_);
  token_ = {};
  InitializationBehaviour<>::onDestroyEx();
}

void AchievementSoundPlayer::achieved(const std::string&) {
  // A run without audio has nothing to play.
  if (InstructionMachine::IGameAudio* audio = InstructionMachine::GameAudio::current()) audio->play(kSoundId);
}

}  // namespace Vt::GameSDK::Levels
