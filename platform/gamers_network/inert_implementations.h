// The back ends without a platform behind them here: each answers at once with a fixed
// result. Only the debug one accepts a sign-in, so the facade never asks the others for
// reports, views or a reset.
#pragma once
#include <cstdint>
#include <string>

#include "platform/gamers_network/gamers_network_implementation.h"

namespace Vt::GamersNetwork {

// One fixed answer per operation.
struct FixedAnswers {
  Features features = Features::None;
  CallResult initialize = CallResult::Error;
  CallResult deInitialize = CallResult::Ok;
  CallResult loadAchievements = CallResult::Error;
  CallResult reportAchievement = CallResult::Error;
  CallResult reportLeaderboardScore = CallResult::Error;
  // Set: reset and the views answer Error instead of the base's not-implemented.
  bool answerViews = false;
};

class InertImplementation : public GamersNetworkImplementationBase {
 public:
  InertImplementation(std::string id, std::string display, std::string type, FixedAnswers answers)
      : id_(std::move(id)), display_(std::move(display)), type_(std::move(type)), answers_(answers) {}

  std::string implementationId() const override { return id_; }
  std::string displayName() const override { return display_; }
  std::string typeName() const override { return type_; }
  Features supportedFeatures() const override { return answers_.features; }
  void initialize(bool userAction, std::shared_ptr<Response_Initialize> response) override;
  void deInitialize(ResponsePtr response) override { response->setResult(answers_.deInitialize); }
  void loadAchievements(std::shared_ptr<Response_Achievements> response) override;
  void reportAchievement(const std::string&, float, ResponsePtr response) override {
    response->setResult(answers_.reportAchievement);
  }
  void reportLeaderboardScore(const std::string&, std::int64_t, ResponsePtr response) override {
    response->setResult(answers_.reportLeaderboardScore);
  }
  void resetAchievements(ResponsePtr response) override;
  void showAchievements(ResponsePtr response) override;
  void showLeaderboard(const std::string& remoteLeaderboardId, ResponsePtr response) override;

 protected:
  std::string id_;
  std::string display_;
  std::string type_;
  FixedAnswers answers_;
};

class GamersNetworkImplementation_Debug : public InertImplementation {
 public:
  GamersNetworkImplementation_Debug();
};
class GamersNetworkImplementation_Epic : public InertImplementation {
 public:
  GamersNetworkImplementation_Epic();
};
class GamersNetworkImplementation_GDK : public InertImplementation {
 public:
  GamersNetworkImplementation_GDK();
  void showAchievements(ResponsePtr response) override { response->setResult(CallResult::Error); }
  void reportCustomPayload(const std::string& eventName, const std::string& payloadJson, ResponsePtr response);
  void setRichPresence(const std::string& presenceName, ResponsePtr response);
};
class GamersNetworkImplementation_GOG : public InertImplementation {
 public:
  GamersNetworkImplementation_GOG();
};
class GamersNetworkImplementation_GameCenter : public InertImplementation {
 public:
  explicit GamersNetworkImplementation_GameCenter(std::string implementationId = "GameCenter");
};
class GamersNetworkImplementation_PS4 : public InertImplementation {
 public:
  GamersNetworkImplementation_PS4();
};
class GamersNetworkImplementation_PS5 : public InertImplementation {
 public:
  enum class ActivityOutcome : std::int32_t { COMPLETED = 0, ABANDONED = 1, FAILED = 2 };
  GamersNetworkImplementation_PS5();
  // Not implemented: raises.
  void reportLeaderboardScore(const std::string&, std::int64_t, ResponsePtr response) override;
  // No platform behind them: each answers Error at once, so no caller waits for ever.
  void startActivity(const std::string& activityId, ResponsePtr response);
  void endActivity(const std::string& activityId, ActivityOutcome outcome, ResponsePtr response);
  void resetActivities(ResponsePtr response);
};
class GamersNetworkImplementation_Steam : public InertImplementation {
 public:
  GamersNetworkImplementation_Steam();
};

}  // namespace Vt::GamersNetwork
