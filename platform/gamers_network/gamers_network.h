// The one door to the platform's games service: achievement progress and leaderboard scores
// are kept locally at once and sent when signed in (queued while signing in, re-sent every
// period after a refusal), the platform's own views open through it, and the player signs
// in and out through it. It talks to exactly one back end and is the level rules' games
// service.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "framework/singletons/singleton_system.h"
#include "levels/achievements/games_service.h"
#include "platform/gamers_network/gamers_network_implementation.h"
#include "platform/gamers_network/reportables.h"

namespace Vt::GamersNetwork {

class GamersNetwork : public Essentials::SingletonSystem<GamersNetwork>, public GameSDK::Levels::IGamesService {
  ENGINE_TYPE(GamersNetwork, "Vt.GamersNetwork.GamersNetwork", Essentials::SingletonSystem<GamersNetwork>)

 public:
  GamersNetwork() = default;
  // A copy carries the configuration; its records are fresh copies.
  GamersNetwork(const GamersNetwork& o);

  // The one back end; none disables the facade.
  std::shared_ptr<GamersNetworkImplementationBase> implementation;
  // Period of the re-send loop, seconds of real time.
  float delayedQueueDeltaTime = 3.0f;
  std::vector<std::shared_ptr<Leaderboard>> leaderboards;
  std::vector<std::shared_ptr<Achievement>> achievements;

  [[nodiscard]] bool leaderboardsEnabled() const { return leaderboardsEnabled_; }
  [[nodiscard]] bool achievementsEnabled() const { return achievementsEnabled_; }
  void setLeaderboardsEnabled(bool on) { leaderboardsEnabled_ = on; }
  void setAchievementsEnabled(bool on) { achievementsEnabled_ = on; }
  [[nodiscard]] std::size_t queuedCount() const { return reportQueue_.size(); }

  // --- on the instance, when there is one ---
  static void ReportAchievement(const std::string& achievementId, float percent);
  static void ReportLeaderboardScore(const std::string& leaderboardId, std::int64_t score);
  static void ReportCustomReportable(std::shared_ptr<IReportable> reportable);
  static void ResetAchievements();
  static void ShowAchievements();
  static void ShowLeaderboard(const std::string& leaderboardId);
  static void Logout();
  [[nodiscard]] static std::shared_ptr<Achievement> GetAchievement(const std::string& achievementId);
  [[nodiscard]] static std::shared_ptr<Leaderboard> GetLeaderboard(const std::string& leaderboardId);

  // --- instance forms ---
  void reportAchievementOf(const std::string& achievementId, float percent);
  void reportLeaderboardScoreOf(const std::string& leaderboardId, std::int64_t score);
  void reportCustomReportable(std::shared_ptr<IReportable> reportable);
  [[nodiscard]] std::shared_ptr<Achievement> getAchievement(const std::string& achievementId) const;
  [[nodiscard]] std::shared_ptr<Leaderboard> getLeaderboard(const std::string& leaderboardId) const;
  engine::Task<void> resetAchievementsAsync();
  engine::Task<void> showAchievementsAsync();
  engine::Task<void> showLeaderboardAsync(std::string leaderboardId);
  engine::Task<void> logoutAsync();

  using Essentials::SingletonSystem<GamersNetwork>::initialize;
  // Starts the sign-in (fire and forget); userAction: the player asked for it.
  void initialize(bool userAction) override;
  void deInitialize() override;
  engine::Task<void> initializeAsync(bool userAction);
  engine::Task<void> loadAchievements();

  // --- the level rules' games service ---
  std::optional<float> achievementPercent(const std::string& id) const override;
  void reportAchievement(const std::string& id, float percent) override { reportAchievementOf(id, percent); }
  void reportLeaderboardScore(const std::string& id, std::int64_t score) override { reportLeaderboardScoreOf(id, score); }
  void reportActivity(const GameSDK::Levels::Activity& activity) override;
  bool resetActivities() override;

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;

 private:
  void enqueue(const std::shared_ptr<IReportable>& item);
  void send(std::shared_ptr<IReportable> item);
  engine::Task<void> reportAsync(std::shared_ptr<IReportable> item);
  engine::Task<void> runDelayedReportQueue(std::shared_ptr<engine::CancellationTokenSource> cts);
  std::string shownImplementation() const;
  void onUserChanged();

  bool leaderboardsEnabled_ = true;
  bool achievementsEnabled_ = true;
  std::shared_ptr<engine::CancellationTokenSource> cts_;
  std::deque<std::shared_ptr<IReportable>> reportQueue_;
  std::vector<std::shared_ptr<Activity>> activities_;
  engine::EventToken userChangedToken_;
};

}  // namespace Vt::GamersNetwork
