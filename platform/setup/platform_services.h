// The game's platform services as configured for the desktop build: the local account as
// the user, the games service with the game's achievements and leaderboards on the online
// back end over the local plugin, and the (disabled) analytics tracker.
#pragma once
#include <memory>
#include <vector>

#include "platform/gamers_network/local_games_services_plugin.h"
#include "platform/gamers_network/reportables.h"

namespace engine {
class TemplateRegistry;
}

namespace Vt::GamersNetwork {

// Service template names, in the order they start ("UserContext" before the file system).
inline constexpr const char* kUserContextTemplate = "UserContext";
inline constexpr const char* kGamersNetworkTemplate = "GamersNetwork";
inline constexpr const char* kTrackerTemplate = "Tracker";

// The achievements and boards the level rules report to, mapped for every back end.
[[nodiscard]] std::vector<std::shared_ptr<Achievement>> gameAchievements();
[[nodiscard]] std::vector<std::shared_ptr<Leaderboard>> gameLeaderboards();
// What the local plugin keeps of them.
[[nodiscard]] std::vector<LocalAchievementDefinition> localAchievementDefinitions();
[[nodiscard]] std::vector<LocalLeaderboardDefinition> localLeaderboardDefinitions();

// Registers the three templates and connects the file system to the user context.
void registerPlatformTemplates(engine::TemplateRegistry& templates);

}  // namespace Vt::GamersNetwork
