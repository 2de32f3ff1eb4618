// The local games service's own screen: its achievements with their progress, or its
// leaderboards with the best scores, over whatever is shown, with a button back.
#pragma once
#include <string>

#include "platform/gamers_network/local_games_services_plugin.h"

namespace engine {
class SceneObject;
}

namespace Vt::GamersNetwork {

inline constexpr const char* kLocalGamesScreenName = "LocalGamesServiceScreen";

// Opens the screen in the active scene (an open one is replaced).
void openLocalGamesScreen(const LocalGamesServicesPlugin& plugin, LocalGamesServicesPlugin::Screen screen,
                          const std::string& boardId);
// The open screen, or none.
[[nodiscard]] engine::SceneObject* openLocalGamesScreenObject();
void closeLocalGamesScreen();

// The row texts (localised), for the screen and its tests.
[[nodiscard]] std::string achievementProgressText(const LocalGamesServicesPlugin& plugin, const LocalAchievementDefinition& a);
[[nodiscard]] std::string leaderboardScoreText(const LocalGamesServicesPlugin& plugin, const LocalLeaderboardDefinition& b);

}  // namespace Vt::GamersNetwork
