// The records the games service sends: achievements and leaderboards (game-side id, one
// remote id per back end, local and confirmed value), console stats and activities. Each
// remembers what the platform last confirmed and sends only a difference; nothing counts
// as reported before the back end has answered Ok.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "framework/queue/dependency_object.h"
#include "platform/gamers_network/gamers_network_implementation.h"
#include "platform/gamers_network/inert_implementations.h"

namespace Vt::GamersNetwork {

// Back-end id -> the platform's id of the record.
using RemoteIds = std::map<std::string, std::string>;

class IReportable : public Essentials::DependencyObject {
 public:
  [[nodiscard]] virtual bool isReporting() const = 0;
  // Sends the current value through the back end and completes the response (also when the
  // back end raises).
  virtual void report(std::shared_ptr<IGamersNetworkImplementation> implementation,
                      std::shared_ptr<Response_Report> response) = 0;
  // Waits while a send is in flight, then clears the local and remote values.
  virtual engine::Task<void> reset() = 0;
  // True when a report through this back end would only answer Ok and change nothing, so
  // the facade can skip starting one (queued records flushed after sign-in mostly are).
  [[nodiscard]] virtual bool upToDate(const IGamersNetworkImplementation& /*implementation*/) const { return false; }
};

class Achievement : public IReportable, public std::enable_shared_from_this<Achievement> {
 public:
  Achievement(std::string achievementId, RemoteIds remoteIds)
      : achievementId_(std::move(achievementId)), remoteAchievementIds(std::move(remoteIds)) {}
  // A copy carries the configuration only.
  Achievement(const Achievement& o) : IReportable(), std::enable_shared_from_this<Achievement>(),
      achievementId_(o.achievementId_), remoteAchievementIds(o.remoteAchievementIds) {}

  [[nodiscard]] const std::string& achievementId() const { return achievementId_; }
  [[nodiscard]] float percent() const { return percent_; }
  // Rising only: a lower value is ignored; an equal or higher one is stored and notifies.
  void setPercent(float value);
  float remotePercent = 0;
  [[nodiscard]] bool isReporting() const override { return isReporting_; }
  [[nodiscard]] bool invalid() const { return invalid_; }

  [[nodiscard]] bool isAchievementOfImplementation(const IGamersNetworkImplementation& implementation,
                                                   const std::string& remoteAchievementId) const;
  [[nodiscard]] std::optional<std::string> remoteAchievementIdOf(const IGamersNetworkImplementation& implementation) const;

  void report(std::shared_ptr<IGamersNetworkImplementation> implementation,
              std::shared_ptr<Response_Report> response) override;
  engine::Task<void> reset() override;
  [[nodiscard]] bool upToDate(const IGamersNetworkImplementation& implementation) const override;

 private:
  engine::Task<void> send(std::shared_ptr<IGamersNetworkImplementation> implementation,
                          std::shared_ptr<Response_Report> response, std::string remoteId);

  std::string achievementId_;
 public:
  RemoteIds remoteAchievementIds;

 private:
  float percent_ = -1;
  bool isReporting_ = false;
  bool firstTimeAchievedCalled_ = false;
  bool invalid_ = false;
};

class Leaderboard : public IReportable, public std::enable_shared_from_this<Leaderboard> {
 public:
  enum class LeaderboardType : std::int32_t { Lowest_Is_Better = 0, Higher_Is_Better = 1 };

  Leaderboard(std::string leaderboardId, LeaderboardType type, RemoteIds remoteIds, std::int32_t minReportScore = 0)
      : leaderboardId_(std::move(leaderboardId)), leaderboardType(type), minReportScore(minReportScore),
        remoteLeaderboardIds(std::move(remoteIds)) {}
  Leaderboard(const Leaderboard& o) : IReportable(), std::enable_shared_from_this<Leaderboard>(),
      leaderboardId_(o.leaderboardId_), leaderboardType(o.leaderboardType), minReportScore(o.minReportScore),
      remoteLeaderboardIds(o.remoteLeaderboardIds) {}

  [[nodiscard]] const std::string& leaderboardId() const { return leaderboardId_; }
  [[nodiscard]] std::int64_t score() const { return score_; }
  // Keeps the better score by the board's ordering.
  void setScore(std::int64_t value);
  std::int64_t remoteScore = -1;
  [[nodiscard]] bool isReporting() const override { return isReporting_; }

  [[nodiscard]] std::optional<std::string> remoteLeaderboardIdOf(const IGamersNetworkImplementation& implementation) const;
  // The entry for the back end as it stands (may be blank), or none.
  [[nodiscard]] std::optional<std::string> remoteId(const IGamersNetworkImplementation& implementation) const;

  void report(std::shared_ptr<IGamersNetworkImplementation> implementation,
              std::shared_ptr<Response_Report> response) override;
  engine::Task<void> reset() override;

 private:
  engine::Task<void> send(std::shared_ptr<IGamersNetworkImplementation> implementation,
                          std::shared_ptr<Response_Report> response, std::string remoteId);

  std::string leaderboardId_;

 public:
  LeaderboardType leaderboardType;
  std::int32_t minReportScore = 0;
  RemoteIds remoteLeaderboardIds;

 private:
  std::int64_t score_ = -1;
  bool isReporting_ = false;
  bool invalid_ = false;
};

// A console stat event with a text payload; only the GDK back end sends it.
class GDKStat : public IReportable, public std::enable_shared_from_this<GDKStat> {
 public:
  explicit GDKStat(std::string statEventName) : statEventName_(std::move(statEventName)) {}

  [[nodiscard]] const std::optional<std::string>& payload() const { return payload_; }
  void setPayload(std::optional<std::string> value);
  std::optional<std::string> remotePayload;
  [[nodiscard]] bool isReporting() const override { return isReporting_; }

  void report(std::shared_ptr<IGamersNetworkImplementation> implementation,
              std::shared_ptr<Response_Report> response) override;
  engine::Task<void> reset() override;

 private:
  engine::Task<void> send(std::shared_ptr<GamersNetworkImplementation_GDK> gdk, std::shared_ptr<Response_Report> response);
  std::string statEventName_;
  std::optional<std::string> payload_;
  bool isReporting_ = false;
};

// A console activity with a state and an outcome; only the PS5 back end sends it.
class Activity : public IReportable, public std::enable_shared_from_this<Activity> {
 public:
  enum class ActivityState : std::int32_t { NotStarted = 0, Started = 1, Ended = 2, Abandoned = 3 };
  using Outcome = GamersNetworkImplementation_PS5::ActivityOutcome;

  explicit Activity(std::string activityId) : activityId_(std::move(activityId)) {}

  [[nodiscard]] const std::string& activityId() const { return activityId_; }
  [[nodiscard]] ActivityState state() const { return state_; }
  [[nodiscard]] Outcome outcome() const { return outcome_; }
  // Each notifies only when the value differs.
  void setState(ActivityState value);
  void setOutcome(Outcome value);
  ActivityState remoteState = ActivityState::NotStarted;
  Outcome remoteOutcome = Outcome::COMPLETED;
  [[nodiscard]] bool isReporting() const override { return isReporting_; }

  void report(std::shared_ptr<IGamersNetworkImplementation> implementation,
              std::shared_ptr<Response_Report> response) override;
  engine::Task<void> reset() override;

 private:
  engine::Task<void> send(std::shared_ptr<GamersNetworkImplementation_PS5> ps5, std::shared_ptr<Response_Report> response);
  std::string activityId_;
  ActivityState state_ = ActivityState::NotStarted;
  Outcome outcome_ = Outcome::COMPLETED;
  bool isReporting_ = false;
};

[[nodiscard]] const char* activityStateName(Activity::ActivityState state);

}  // namespace Vt::GamersNetwork
