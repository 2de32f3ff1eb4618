// The main menu's games-service entries: "Achievements" and "Leaderboards" (shown while the
// service is signed in and its back end opens such views), the signed-in player's name with
// "Sign out", and "Sign in" while signed out.
#pragma once
#include "app/scene_ui.h"

namespace app {

void buildPlatformMenu(engine::SceneBuilder& b, const SceneFrame& f);
void registerPlatformMenuTypes(engine::TypeRegistry& types);

}  // namespace app
