/*
 * Builds the configuration of the platform services from two constant tables, one of achievements
 * and one of leaderboards. Each table is read twice, once for the records the facade reports and
 * once for the definitions the local plugin keeps, so both sides use the same ids in the same
 * order. The templates hold functions, and the plugin, back end and records are created when such
 * a function runs.
 */
#include "platform/setup/platform_services.h"

#include "engine/loop/application.h"
#include "engine/scene/template_registry.h"
#include "levels/achievements/achievement_rules.h"
#include "levels/leaderboards/leaderboard_rules.h"
#include "platform/gamers_network/gamers_network.h"
#include "platform/gamers_network/pgs_implementation.h"
#include "platform/tracker/tracker.h"
#include "platform/user/user_context.h"

namespace Vt::GamersNetwork {

namespace {

using Rules = GameSDK::Levels::AchievementRules;
using Boards = GameSDK::Levels::LeaderboardRules;

// The id reaches both the reportable records and the plugin's definitions, while localSteps goes
// to the definitions alone, since an Achievement holds only a percentage.
struct AchievementConfig {
  const char* id;
  std::int32_t localSteps;  // 0: standard
};

// Chapters and badges count the eight levels of an episode, the kill goals their kills.
constexpr AchievementConfig kAchievements[] = {
    {Rules::ChapterOneAccomplished, 8},        {Rules::ChapterTwoAccomplished, 8},
    {Rules::ChapterThreeAccomplished, 8},      {Rules::ChapterFourAccomplished, 8},
    {Rules::ChapterFiveAccomplished, 8},       {Rules::ChapterOneAllResourceBadges, 8},
    {Rules::ChapterTwoAllResourceBadges, 8},   {Rules::ChapterThreeAllResourceBadges, 8},
    {Rules::ChapterFourAllResourceBadges, 8},  {Rules::ChapterFiveAllResourceBadges, 8},
    {Rules::UniqueEnemiesKilled1, Rules::UniqueEnemiesKilled1Threshold},
    {Rules::UniqueEnemiesKilled2, Rules::UniqueEnemiesKilled2Threshold},
    {Rules::FirstEnemyKilled, 0},
};

// Both loops over this table treat every board alike, as Lowest_Is_Better for the record and with
// a true flag for the plugin. A board ranked the other way needs its own field here, not just
// another entry.
constexpr const char* kBoards[] = {Boards::LowestResourceOverallE1, Boards::LowestResourceOverallE2,
                                   Boards::LowestResourceOverallE3, Boards::LowestResourceOverallE4,
                                   Boards::LowestResourceOverallE5, Boards::LowestResourceOverall};

// The local plugin uses the game-side ids as its own.
RemoteIds remoteIdsOf(const char* id) { return {{GamersNetworkImplementation_PGSAndroid::PGS_IMPLEMENTATION_ID, id}}; }

}  // namespace

// Every call makes new records, so two facades never share a percentage or an in-flight flag.
std::vector<std::shared_ptr<Achievement>> gameAchievements() {
  std::vector<std::shared_ptr<Achievement>> out;
  for (const AchievementConfig& a : kAchievements) out.push_back(std::make_shared<Achievement>(a.id, remoteIdsOf(a.id)));
  return out;
}

std::vector<std::shared_ptr<Leaderboard>> gameLeaderboards() {
  std::vector<std::shared_ptr<Leaderboard>> out;
  for (const char* id : kBoards)
    out.push_back(std::make_shared<Leaderboard>(id, Leaderboard::LeaderboardType::Lowest_Is_Better, remoteIdsOf(id)));
  return out;
}

std::vector<LocalAchievementDefinition> localAchievementDefinitions() {
  std::vector<LocalAchievementDefinition> out;
  // The first chapter becomes a definition with 8 steps, FirstEnemyKilled one with 0.
  for (const AchievementConfig& a : kAchievements) out.push_back({a.id, a.localSteps});
  return out;
}

std::vector<LocalLeaderboardDefinition> localLeaderboardDefinitions() {
  std::vector<LocalLeaderboardDefinition> out;
  for (const char* id : kBoards) out.push_back({id, true});
  return out;
}

void registerPlatformTemplates(engine::TemplateRegistry& templates) {
  // Runs at registration rather than in the UserContext function below, so the gate is installed
  // before any of these templates is added.
  UserHandling::UserContext::installFileSystemGate();
  templates.add(kUserContextTemplate, [](engine::SceneObject& root) {
    root.addComponent<UserHandling::UserContext>().implementation = std::make_shared<UserHandling::LocalDesktopUser>();
  });
  templates.add(kGamersNetworkTemplate, [](engine::SceneObject& root) {
    auto& facade = root.addComponent<GamersNetwork>();
    auto plugin = std::make_shared<LocalGamesServicesPlugin>(
        engine::Application::persistentDataDir(), localAchievementDefinitions(), localLeaderboardDefinitions(),
        LocalGamesServicesOptions{}, UserHandling::localAccountName());
    // The back end takes over the plugin reference, so the local pointer is null from here on.
    facade.implementation = std::make_shared<GamersNetworkImplementation_PGSAndroid>(std::move(plugin));
    facade.achievements = gameAchievements();
    facade.leaderboards = gameLeaderboards();
  });
  templates.add(kTrackerTemplate, [](engine::SceneObject& root) { root.addComponent<Tracker::Tracker>(); });
}

}  // namespace Vt::GamersNetwork
