// What the online back end needs of a games-services plugin: sign-in, the achievement list,
// unlocks and increments, scores and the platform's own screens. Results arrive as events
// on the main thread.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/async/event.h"

namespace Vt::GamersNetwork {

struct PluginAchievement {
  std::string id;
  std::int32_t state = 1;  // 0: unlocked
  std::int32_t type = 0;   // 0: standard, else incremental
  std::int32_t totalSteps = 0;
  std::int32_t completedSteps = 0;
};

class IGamesServicesPlugin {
 public:
  virtual ~IGamesServicesPlugin() = default;

  [[nodiscard]] virtual bool isSignedIn() const = 0;
  [[nodiscard]] virtual std::string playerId() const = 0;
  [[nodiscard]] virtual std::string playerDisplayName() const = 0;
  virtual void signInSilently() = 0;
  virtual void signInInteractive() = 0;
  virtual void signOut() = 0;
  // May be empty while the platform is still loading.
  [[nodiscard]] virtual std::vector<PluginAchievement> achievementMetadata() = 0;
  virtual void unlockAchievement(const std::string& id, bool showCompletionNotification) = 0;
  virtual void incrementAchievement(const std::string& id, std::int32_t steps) = 0;
  virtual void submitScore(const std::string& boardId, std::int64_t score, const std::string& tag) = 0;
  virtual void showAchievementsScreen() = 0;
  virtual void showLeaderboardsScreen() = 0;
  virtual void showLeaderboardScreen(const std::string& boardId) = 0;

  engine::Event<const std::string&> authenticationSucceeded;  // user id
  engine::Event<const std::string&> authenticationFailed;     // error text
  engine::Event<> userSignedOut;
  engine::Event<const std::string&, bool> unlockSucceeded;    // id, newly unlocked
  engine::Event<const std::string&, const std::string&> unlockFailed;
  engine::Event<const std::string&, bool> incrementSucceeded;
  engine::Event<const std::string&, const std::string&> incrementFailed;
  engine::Event<const std::string&, const std::map<std::string, std::string>&> submitScoreSucceeded;
  engine::Event<const std::string&, const std::string&> submitScoreFailed;
};

}  // namespace Vt::GamersNetwork
