/*
 * Gives the engine's type registry the component classes of the platform layer, in one function
 * that keeps no state. The platform templates attach UserContext, GamersNetwork and Tracker to
 * their root objects.
 */
#include "platform/platform_types.h"

#include "engine/core/type_registry.h"
#include "platform/gamers_network/gamers_network.h"
#include "platform/tracker/tracker.h"
#include "platform/tracker/tracker_user_consent_button.h"
#include "platform/user/user_context.h"
#include "platform/widgets/gamers_network_widgets.h"

void registerPlatformTypes(engine::TypeRegistry& registry) {
  using namespace Vt::GamersNetwork;
  // The using directive opens only the games service's namespace, so the user context and both
  // tracker types need their qualified names here.
  registry.add<Vt::UserHandling::UserContext>();
  registry.add<GamersNetwork>();
  registry.add<Vt::Tracker::Tracker>();
  registry.add<Vt::Tracker::TrackerUserConsentButton>();
  registry.add<GamersNetwork_LogInButton>();
  registry.add<GamersNetwork_LogOutButton>();
  registry.add<GamersNetwork_ShowAchievementsButton>();
  registry.add<GamersNetwork_ShowLeaderboardButton>();
  registry.add<GamersNetwork_AchievementsEnabledVisibility>();
  registry.add<GamersNetwork_LeaderboardsEnabledVisibility>();
  registry.add<GamersNetwork_SupportedFeatureVisibility>();
  registry.add<GamersNetwork_UserBinding>();
  registry.add<GamersNetwork_UserBinding_SupportedFeatureVisibility>();
  registry.add<GamersNetwork_UserNameText>();
}
