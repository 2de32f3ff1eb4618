// A games-services plugin that keeps the player's achievements and leaderboard scores in a
// file of its own in the data folder, for the desktop build where no online service is
// reachable. It answers like a service: asynchronously, after a configurable delay and with
// a configurable failure rate (for tests), and opens a screen of its own for its views.
// The file is replaced atomically; a damaged one is kept aside and the store starts empty.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/gamers_network/games_services_plugin.h"

namespace Vt::GamersNetwork {

struct LocalAchievementDefinition {
  std::string id;
  std::int32_t totalSteps = 0;  // 0: a standard achievement, else incremental
};

struct LocalLeaderboardDefinition {
  std::string id;
  bool lowerIsBetter = true;
};

struct LocalGamesServicesOptions {
  // Seconds until an answer arrives (0: the next drain of the main-thread queue).
  double answerDelaySeconds = 0.2;
  // Share of report answers that fail (0 to 1), drawn from a generator seeded with `seed`.
  double failureRate = 0.0;
  std::uint32_t seed = 1;
};

// What the file holds.
struct LocalGamesStore {
  std::map<std::string, std::int32_t> steps;  // completed steps of incremental achievements
  std::set<std::string> unlocked;
  std::map<std::string, std::int64_t> scores;
  bool operator==(const LocalGamesStore&) const = default;
};

class LocalGamesServicesPlugin : public IGamesServicesPlugin {
 public:
  static constexpr const char* kFileName = "GamesService.json";

  enum class Screen { Achievements, Leaderboards, Leaderboard };

  LocalGamesServicesPlugin(std::filesystem::path folder, std::vector<LocalAchievementDefinition> achievements,
                           std::vector<LocalLeaderboardDefinition> leaderboards, LocalGamesServicesOptions options,
                           std::string playerName);
  ~LocalGamesServicesPlugin() override;

  LocalGamesServicesOptions options;
  // Opens the plugin's screen; by default its own overlay (see local_games_screen.h).
  std::function<void(const LocalGamesServicesPlugin&, Screen, const std::string& boardId)> openScreen;

  [[nodiscard]] const LocalGamesStore& store() const { return store_; }
  [[nodiscard]] const std::vector<LocalAchievementDefinition>& achievementDefinitions() const { return achievements_; }
  [[nodiscard]] const std::vector<LocalLeaderboardDefinition>& leaderboardDefinitions() const { return leaderboards_; }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

  // The text form of the file, and its reading; none for text that is no store.
  [[nodiscard]] static std::string format(const LocalGamesStore& store);
  [[nodiscard]] static std::optional<LocalGamesStore> parse(const std::string& text);
  // Atomic replacement of the file; false (logged) when it could not be written.
  static bool write(const std::filesystem::path& file, const LocalGamesStore& store);

  bool isSignedIn() const override { return signedIn_; }
  std::string playerId() const override { return "local:" + playerName_; }
  std::string playerDisplayName() const override { return playerName_; }
  void signInSilently() override;
  void signInInteractive() override;
  void signOut() override;
  std::vector<PluginAchievement> achievementMetadata() override;
  void unlockAchievement(const std::string& id, bool showCompletionNotification) override;
  void incrementAchievement(const std::string& id, std::int32_t steps) override;
  void submitScore(const std::string& boardId, std::int64_t score, const std::string& tag) override;
  void showAchievementsScreen() override;
  void showLeaderboardsScreen() override;
  void showLeaderboardScreen(const std::string& boardId) override;

 private:
  void load();
  // Runs fn later on the main thread, unless the plugin is gone by then.
  void later(std::function<void()> fn);
  bool failsNow();
  const LocalAchievementDefinition* achievement(const std::string& id) const;
  const LocalLeaderboardDefinition* leaderboard(const std::string& id) const;

  std::filesystem::path file_;
  std::vector<LocalAchievementDefinition> achievements_;
  std::vector<LocalLeaderboardDefinition> leaderboards_;
  std::string playerName_;
  LocalGamesStore store_;
  // The local account needs no dialog: every sign-in succeeds (also after the sign-out that
  // the game's own shutdown and restart make).
  bool signedIn_ = false;
  std::mt19937 random_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Vt::GamersNetwork
