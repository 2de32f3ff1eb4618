// The online back end: signs the player in (silently first, by the stored automatic-start
// policy), loads the achievement progress, unlocks and increments achievements, submits
// scores and opens the platform's screens, all through a games-services plugin. One answer
// may wait per remote id; a sign-out answers every waiting one with Error.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/async/event.h"
#include "engine/async/task.h"
#include "platform/gamers_network/games_services_plugin.h"
#include "platform/gamers_network/gamers_network_implementation.h"

namespace Vt::GamersNetwork {

// Lives between the game's Response objects and the plugin's events. The expected order is
// initialize(), loadAchievements(), then reports: without a load, reportAchievement() knows no id
// and answers Error. The event handlers are public members that the subscriptions call; they
// capture this and are removed by deInitialize() and the destructor.
class GamersNetworkImplementation_PGSAndroid : public GamersNetworkImplementationBase {
 public:
  static constexpr User::UserFeatures userFeatures = User::UserFeatures::DisplayName;
  static constexpr const char* PGS_IMPLEMENTATION_ID = "GPGS";
  static constexpr const char* DISPLAY_NAME = "Google Play Games Services";
  // Key of the stored policy. Under another key the saved choice would no longer be found and
  // would read as Undefined.
  static constexpr const char* autostartSettingRegistryKey = "GN_GPGS_AUTOSTART";
  static constexpr int maxAchievementsLoadTries = 15;

  // The numbers are written to the preferences, so they must keep their meaning. Undefined has to
  // stay 0, the default autostart() reads for a missing key.
  enum class AutostartState : std::int32_t { Undefined = 0, Start = 1, DontStart = 2 };

  // What the last load told about one achievement, brought forward by confirmed increments. steps
  // is the total and reportedSteps the part the platform has confirmed, so their difference is
  // what is left to send.
  struct AdditionalAchievementData {
    enum class AchievementType : std::int32_t { standard = 0, incremental = 1 };
    // False in a default-made entry, which reportAchievement() treats like an unknown id;
    // loadRoutine() sets it.
    bool valid = false;
    AchievementType type = AchievementType::standard;
    std::int32_t steps = 0;
    std::int32_t reportedSteps = 0;
  };

  // The plugin must not be null, since it is used without a check. Its events are not hooked up
  // until initialize().
  explicit GamersNetworkImplementation_PGSAndroid(std::shared_ptr<IGamesServicesPlugin> plugin);
  ~GamersNetworkImplementation_PGSAndroid() override;

  // Read only by an automatic start while the policy is Undefined; once a policy is stored,
  // changing this has no effect.
  bool initializeOnFirstStart = true;
  // Wait between two polls of the achievement list (a second; tests shorten it).
  double loadPollSeconds = 1.0;

  std::string implementationId() const override { return PGS_IMPLEMENTATION_ID; }
  std::string displayName() const override { return DISPLAY_NAME; }
  std::string typeName() const override { return "Vt.GamersNetwork.GamersNetworkImplementation_PGSAndroid"; }
  Features supportedFeatures() const override {
    return Features::NativeShowAchievements | Features::NativeShowLeaderboards | Features::UserInformation |
           Features::Logout;
  }
  [[nodiscard]] bool playerAuthenticated() const { return plugin_->isSignedIn(); }
  std::shared_ptr<User> user() const override;
  [[nodiscard]] AutostartState autostart() const;
  void setAutostart(AutostartState state);
  [[nodiscard]] bool trySilentLogin() const { return trySilentLogin_; }
  // Counts reports only; a waiting sign-in is kept apart in responseInitialize_.
  [[nodiscard]] std::size_t awaitingCount() const { return awaitingCallbacks_.size(); }
  [[nodiscard]] const IGamesServicesPlugin& plugin() const { return *plugin_; }

  void initialize(bool userAction, std::shared_ptr<Response_Initialize> response) override;
  void deInitialize(ResponsePtr response) override;
  void loadAchievements(std::shared_ptr<Response_Achievements> response) override;
  void reportAchievement(const std::string& remoteAchievementId, float progress, ResponsePtr response) override;
  void reportLeaderboardScore(const std::string& remoteLeaderboardId, std::int64_t score, ResponsePtr response) override;
  void showAchievements(ResponsePtr response) override;
  void showLeaderboard(const std::string& remoteLeaderboardId, ResponsePtr response) override;

  // The plugin's result events.
  void onAuthenticationSucceeded(const std::string& userId);
  void onAuthenticationFailed(const std::string& error);
  void onUserSignedOut();
  void onReportAchievementSuccess(const std::string& remoteAchievementId, bool newlyUnlocked);
  void onReportAchievementFailed(const std::string& remoteAchievementId, const std::string& error);
  void onReportLeaderboardSuccess(const std::string& remoteLeaderboardId, const std::map<std::string, std::string>& result);
  void onReportLeaderboardFailed(const std::string& remoteLeaderboardId, const std::string& error);

 private:
  void subscribe();
  void unsubscribe();
  void answer(const std::string& id, CallResult result);
  engine::Task<void> loadRoutine(std::shared_ptr<Response_Achievements> response);

  std::shared_ptr<IGamesServicesPlugin> plugin_;
  // Mutable because the const user() fills it on first use.
  mutable std::shared_ptr<User> user_;
  bool trySilentLogin_ = true;
  int loadTries_ = 0;
  std::shared_ptr<Response_Initialize> responseInitialize_;
  // Reports awaiting their event, keyed by remote id, for achievements and leaderboards alike.
  std::map<std::string, ResponsePtr> awaitingCallbacks_;
  std::map<std::string, AdditionalAchievementData> additionalAchievementsDatas_;
  // Steps of an increment the platform has not confirmed yet, per remote id.
  std::map<std::string, std::int32_t> pendingSteps_;
  // Each entry removes one handler from a plugin event, so they must run before plugin_ is
  // released.
  std::vector<std::function<void()>> unsubscribers_;
  // Shared with running load coroutines; the destructor sets it to false for them.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Vt::GamersNetwork
