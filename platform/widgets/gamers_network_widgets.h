// The menu pieces of the games service: buttons to sign in and out and to open the
// platform's views, visibilities that show an element only when the service can serve it,
// a binding holding the back end's user and that user's name.
#pragma once
#include <memory>
#include <string>

#include "framework/bindings/binding_of_interface.h"
#include "framework/bindings/service_to_binding.h"
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/texts/ui_text.h"
#include "framework/ui/visibility/visibility.h"
#include "platform/gamers_network/gamers_network.h"

namespace Vt::GamersNetwork {

using UserPtr = std::shared_ptr<UserHandling::User>;
using UserBindingOf = Essentials::IBindingOf<UserPtr>;

// A sign-in the player asked for.
class GamersNetwork_LogInButton : public Essentials::VtButton<GamersNetwork> {
  ENGINE_TYPE(GamersNetwork_LogInButton, "Vt.GamersNetwork.GamersNetwork_LogInButton", Essentials::VtButton<>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

// Stops the re-send loop, empties the queue and signs out through the back end.
class GamersNetwork_LogOutButton : public Essentials::VtButton<GamersNetwork> {
  ENGINE_TYPE(GamersNetwork_LogOutButton, "Vt.GamersNetwork.GamersNetwork_LogOutButton", Essentials::VtButton<>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

class GamersNetwork_ShowAchievementsButton : public Essentials::VtButton<> {
  ENGINE_TYPE(GamersNetwork_ShowAchievementsButton, "Vt.GamersNetwork.GamersNetwork_ShowAchievementsButton",
              Essentials::VtButton<>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override { GamersNetwork::ShowAchievements(); }
};

// An empty id opens every board.
class GamersNetwork_ShowLeaderboardButton : public Essentials::VtButton<> {
  ENGINE_TYPE(GamersNetwork_ShowLeaderboardButton, "Vt.GamersNetwork.GamersNetwork_ShowLeaderboardButton",
              Essentials::VtButton<>)

 public:
  GamersNetwork_ShowLeaderboardButton() = default;
  GamersNetwork_ShowLeaderboardButton(const GamersNetwork_ShowLeaderboardButton& o)
      : Essentials::VtButton<>(o), leaderboardId(o.leaderboardId) {}
  std::string leaderboardId;
  void click() { onClicked(); }

 protected:
  void onClicked() override { GamersNetwork::ShowLeaderboard(leaderboardId); }
};

// Shown while signed in with achievements served (and, with the native check, a back end
// that opens its own achievements view).
class GamersNetwork_AchievementsEnabledVisibility : public Essentials::Visibility<GamersNetwork> {
  ENGINE_TYPE(GamersNetwork_AchievementsEnabledVisibility, "Vt.GamersNetwork.GamersNetwork_AchievementsEnabledVisibility",
              Essentials::Visibility<>)

 public:
  GamersNetwork_AchievementsEnabledVisibility() = default;
  GamersNetwork_AchievementsEnabledVisibility(const GamersNetwork_AchievementsEnabledVisibility& o)
      : Essentials::Visibility<GamersNetwork>(o), checkIfNativeAchievementsUI(o.checkIfNativeAchievementsUI) {}
  bool checkIfNativeAchievementsUI = true;

 protected:
  void onServiceChanged() override;
};

class GamersNetwork_LeaderboardsEnabledVisibility : public Essentials::Visibility<GamersNetwork> {
  ENGINE_TYPE(GamersNetwork_LeaderboardsEnabledVisibility, "Vt.GamersNetwork.GamersNetwork_LeaderboardsEnabledVisibility",
              Essentials::Visibility<>)

 public:
  GamersNetwork_LeaderboardsEnabledVisibility() = default;
  GamersNetwork_LeaderboardsEnabledVisibility(const GamersNetwork_LeaderboardsEnabledVisibility& o)
      : Essentials::Visibility<GamersNetwork>(o), checkIfNativeLeaderboardsUI(o.checkIfNativeLeaderboardsUI) {}
  bool checkIfNativeLeaderboardsUI = true;

 protected:
  void onServiceChanged() override;
};

// Shown when the back end claims the features of `visibleOn` (any, or all of them).
class GamersNetwork_SupportedFeatureVisibility : public Essentials::Visibility<GamersNetwork> {
  ENGINE_TYPE(GamersNetwork_SupportedFeatureVisibility, "Vt.GamersNetwork.GamersNetwork_SupportedFeatureVisibility",
              Essentials::Visibility<>)

 public:
  GamersNetwork_SupportedFeatureVisibility() = default;
  GamersNetwork_SupportedFeatureVisibility(const GamersNetwork_SupportedFeatureVisibility& o)
      : Essentials::Visibility<GamersNetwork>(o),
        visibleOn(o.visibleOn),
        allFlagsMustMatch(o.allFlagsMustMatch),
        checkSystemInitialized(o.checkSystemInitialized) {}
  Features visibleOn = Features::None;
  bool allFlagsMustMatch = false;
  bool checkSystemInitialized = true;

 protected:
  void onServiceChanged() override;
};

// The back end's signed-in user, re-read on every change of the facade; no user: unbound.
class GamersNetwork_UserBinding : public Essentials::ServiceToBinding<GamersNetwork, UserPtr> {
  ENGINE_TYPE(GamersNetwork_UserBinding, "Vt.GamersNetwork.GamersNetwork_UserBinding", Essentials::InitializationBehaviour<>)

 protected:
  UserPtr getData(GamersNetwork* service) override;
};

class GamersNetwork_UserBinding_SupportedFeatureVisibility : public Essentials::Visibility<UserBindingOf> {
  ENGINE_TYPE(GamersNetwork_UserBinding_SupportedFeatureVisibility,
              "GamersNetwork_UserBinding_SupportedFeatureVisibility", Essentials::Visibility<>)

 public:
  GamersNetwork_UserBinding_SupportedFeatureVisibility() = default;
  GamersNetwork_UserBinding_SupportedFeatureVisibility(const GamersNetwork_UserBinding_SupportedFeatureVisibility& o)
      : Essentials::Visibility<UserBindingOf>(o), visibleOn(o.visibleOn), allFlagsMustMatch(o.allFlagsMustMatch) {}
  UserHandling::User::UserFeatures visibleOn = UserHandling::User::UserFeatures::None;
  bool allFlagsMustMatch = false;

 protected:
  void onServiceChanged() override;
};

// The bound user's display name; empty while unbound.
class GamersNetwork_UserNameText : public Essentials::UIText<UserBindingOf> {
  ENGINE_TYPE(GamersNetwork_UserNameText, "GamersNetwork_UserNameText", Essentials::UIText<>)

 public:
  std::string getText() override;
};

// The pure rules of the visibilities, for the components and their tests.
[[nodiscard]] bool achievementsViewAvailable(const GamersNetwork* facade, bool nativeCheck);
[[nodiscard]] bool leaderboardsViewAvailable(const GamersNetwork* facade, bool nativeCheck);
// None: hidden whatever `invert` says.
[[nodiscard]] std::optional<bool> supportedFeatureCondition(const GamersNetwork* facade, Features visibleOn, bool allFlags,
                                                            bool checkInitialized);

}  // namespace Vt::GamersNetwork
