// Plays the "AchievementUnlocked" sound each time the games service reports an achievement
// completed for the first time, from its start-up until it is destroyed.
#pragma once
#include <string>

#include "engine/async/event.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::GameSDK::Levels {

class AchievementSoundPlayer : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(AchievementSoundPlayer, "Vt.GameSDK.Levels.AchievementSoundPlayer", Essentials::InitializationBehaviour<>)

 public:
  static constexpr const char* kSoundId = "AchievementUnlocked";

  AchievementSoundPlayer() = default;
  AchievementSoundPlayer(const AchievementSoundPlayer& o) : InitializationBehaviour(o) {}

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;

 private:
  void achieved(const std::string& id);
  engine::EventToken token_;
};

}  // namespace Vt::GameSDK::Levels
