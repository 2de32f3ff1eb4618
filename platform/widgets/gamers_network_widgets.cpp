/*
 * Connects menu elements to the games service. Buttons forward clicks to the facade, and
 * visibilities recompute their condition in onServiceChanged and pass it to show. A condition has
 * three outcomes: true and false are real answers that inversion may flip, while nullopt means the
 * question cannot be answered yet and keeps the element hidden. The user binding supplies the data
 * that the user-based visibility and the name text read.
 */
#include "platform/widgets/gamers_network_widgets.h"

namespace Vt::GamersNetwork {

using Essentials::SystemState;

void GamersNetwork_LogInButton::onClicked() {
  // Without a resolved Source the click does nothing.
  if (Source) Source->initialize(true);
}

void GamersNetwork_LogOutButton::onClicked() {
  if (Source) Source->deInitialize();
}

// Signed in and enabled is enough without nativeCheck; with it, the back end must also claim its
// own view.
bool achievementsViewAvailable(const GamersNetwork* facade, bool nativeCheck) {
  if (!facade || facade->systemState() != SystemState::Initialized) return false;
  if (!facade->achievementsEnabled()) return false;
  if (!nativeCheck) return true;
  return facade->implementation &&
         hasAnyFeature(facade->implementation->supportedFeatures(), Features::NativeShowAchievements);
}

bool leaderboardsViewAvailable(const GamersNetwork* facade, bool nativeCheck) {
  if (!facade || facade->systemState() != SystemState::Initialized) return false;
  if (!facade->leaderboardsEnabled()) return false;
  if (!nativeCheck) return true;
  return facade->implementation &&
         hasAnyFeature(facade->implementation->supportedFeatures(), Features::NativeShowLeaderboards);
}

std::optional<bool> supportedFeatureCondition(const GamersNetwork* facade, Features visibleOn, bool allFlags,
                                              bool checkInitialized) {
  // These exits return nullopt rather than false, because an inverted element would turn false
  // into shown. With checkInitialized off, the features can be tested before sign-in.
  if (!facade) return std::nullopt;
  if (checkInitialized && facade->systemState() != SystemState::Initialized) return std::nullopt;
  if (!facade->implementation) return std::nullopt;
  const Features f = facade->implementation->supportedFeatures();
  return allFlags ? hasAllFeatures(f, visibleOn) : hasAnyFeature(f, visibleOn);
}

namespace {
// Hidden also when inverted: the request that the inversion turns into hidden.
template <class V>
void show(V& v, std::optional<bool> condition) {
  if (condition)
    v.setVisible(*condition);
  else
    v.setVisible(v.invert);
}
}  // namespace

void GamersNetwork_AchievementsEnabledVisibility::onServiceChanged() {
  Essentials::Visibility<GamersNetwork>::onServiceChanged();
  const GamersNetwork* f = Source.get();
  // Tested here although achievementsViewAvailable tests it again: there it would yield a plain
  // false, and an inverted element would appear before sign-in.
  if (!f || f->systemState() != SystemState::Initialized) return show(*this, std::nullopt);
  show(*this, achievementsViewAvailable(f, checkIfNativeAchievementsUI));
}

void GamersNetwork_LeaderboardsEnabledVisibility::onServiceChanged() {
  Essentials::Visibility<GamersNetwork>::onServiceChanged();
  const GamersNetwork* f = Source.get();
  if (!f || f->systemState() != SystemState::Initialized) return show(*this, std::nullopt);
  show(*this, leaderboardsViewAvailable(f, checkIfNativeLeaderboardsUI));
}

void GamersNetwork_SupportedFeatureVisibility::onServiceChanged() {
  Essentials::Visibility<GamersNetwork>::onServiceChanged();
  show(*this, supportedFeatureCondition(Source.get(), visibleOn, allFlagsMustMatch, checkSystemInitialized));
}

UserPtr GamersNetwork_UserBinding::getData(GamersNetwork* service) {
  // The system state is not consulted; whatever user the back end returns is passed on.
  if (!service || !service->implementation) return nullptr;
  return service->implementation->user();
}

void GamersNetwork_UserBinding_SupportedFeatureVisibility::onServiceChanged() {
  Essentials::Visibility<UserBindingOf>::onServiceChanged();
  if (!Source || !Source->isBound() || !Source->data()) return show(*this, std::nullopt);
  const auto have = Source->data()->features();
  // With only DisplayName (1) present and both features (3) wanted, any gives true and all gives
  // false. For None, any is false and all is true.
  show(*this, allFlagsMustMatch ? UserHandling::hasAllFeatures(have, visibleOn) : UserHandling::hasAnyFeature(have, visibleOn));
}

std::string GamersNetwork_UserNameText::getText() {
  if (!Source || !Source->isBound() || !Source->data()) return "";
  return Source->data()->userDisplayName();
}

}  // namespace Vt::GamersNetwork
