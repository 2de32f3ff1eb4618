// Console progress shown as platform activities: the main story (started until the last level
// of the fifth episode is won, then ended and completed), and the profile section whose only
// job is to reset the platform's activities when the profile's data is created or cleared.
// Only a console back end of the games service sends them; elsewhere they go nowhere.
#pragma once
#include <string>

#include "engine/async/event.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "levels/achievements/games_service.h"
#include "persistence/profile/a_profile_data_handler.h"

namespace Vt::GameSDK::Levels {

class LevelsManager;

class PS5ActivitiesHandler : public Profiles::AProfileDataHandler {
  ENGINE_TYPE(PS5ActivitiesHandler, "Vt.GameSDK.Levels.PS5ActivitiesHandler", Profiles::AProfileDataHandler)

 public:
  // The platform's activities were reset and the profile is loaded.
  static inline engine::Event<> ActivitiesReset;

  std::string profileDataHandlerId() const override { return "PS5_Activities"; }
  void createInitialProfile() override { clearData(); }
  void clearData() override;
  Serializer::HostBytes serialize() override { return std::vector<std::uint8_t>{}; }
  bool deserialize(const Serializer::HostBytes&) override { return true; }

  static void ReportActivity(const Activity& activity);

 private:
  engine::Routine clearRoutine();
};

class PS5MainStoryActivityHandler : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(PS5MainStoryActivityHandler, "Vt.GameSDK.Levels.PS5MainStoryActivityHandler",
              Essentials::InitializationBehaviour<>)

 public:
  // The level whose win completes the main story: the last of the fifth episode.
  static constexpr std::int32_t kLastStoryLevel = 40;

  PS5MainStoryActivityHandler() = default;
  PS5MainStoryActivityHandler(const PS5MainStoryActivityHandler& o)
      : InitializationBehaviour(o), mainStoryActivity(o.mainStoryActivity) {}

  Activity mainStoryActivity;
  void ReportMainStoryActivity();

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;

 private:
  LevelsManager* levelsManager = nullptr;
  engine::EventToken resetToken_;
  engine::EventToken doneToken_;
};

}  // namespace Vt::GameSDK::Levels
