// What the level rules need of the platform's games service: the stored progress of an
// achievement, and reports of achievement progress and leaderboard scores. The platform
// services implement it; until one is installed the rules report nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/async/event.h"

namespace Vt::GameSDK::Levels {

// A platform activity (a console's progress card): its id, whether it runs, and its outcome.
struct Activity {
  enum class State : std::int32_t { NotStarted = 0, Started = 1, Ended = 2 };
  enum class Outcome : std::int32_t { None = 0, COMPLETED = 1, FAILED = 2, ABANDONED = 3 };
  std::string activityId;
  State state = State::NotStarted;
  Outcome outcome = Outcome::None;
  bool operator==(const Activity&) const = default;
};

class IGamesService {
 public:
  virtual ~IGamesService() = default;
  // The achievement's percent (0 to 100); none for an id the service does not know.
  [[nodiscard]] virtual std::optional<float> achievementPercent(const std::string& id) const = 0;
  virtual void reportAchievement(const std::string& id, float percent) = 0;
  // The board keeps the better score; an unknown id is the service's to reject.
  virtual void reportLeaderboardScore(const std::string& id, std::int64_t score) = 0;
  // Only a console back end sends activities; the others drop them.
  virtual void reportActivity(const Activity& activity) { (void)activity; }
  // Asks the platform to reset its activities; answers whether a reset happened.
  virtual bool resetActivities() { return false; }
};

// The run's one games service; none until the platform services install theirs.
class GamesService {
 public:
  // Raised by the games service with the id, the first time an achievement is completed.
  static inline engine::Event<const std::string&> AchievementFirstTimeAchieved;

  [[nodiscard]] static IGamesService* current() { return current_; }
  static void install(IGamesService* service) { current_ = service; }

 private:
  static inline IGamesService* current_ = nullptr;
};

}  // namespace Vt::GameSDK::Levels
