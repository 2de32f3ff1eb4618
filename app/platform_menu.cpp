/*
 * Builds the main menu's games-service entries below the frame's canvas. Each entry is an empty
 * holder that carries a visibility component, with its button or text as a child, so the condition
 * sits on the holder and the click behaviour on the button itself. The sign-in condition is
 * defined here, the others come from the service's widget set. registerPlatformMenuTypes makes
 * that one local component type known to the type registry.
 */
#include "app/platform_menu.h"

#include <string>

#include "app/localized_ui.h"
#include "core/localisation/localizer.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "platform/widgets/gamers_network_widgets.h"

namespace app {
namespace {

using namespace Vt::GamersNetwork;

// Shown while the games service waits for the player to sign in.
class SignInVisibility : public Vt::Essentials::Visibility<GamersNetwork> {
  ENGINE_TYPE(SignInVisibility, "App.SignInVisibility", Vt::Essentials::Visibility<>)

 protected:
  // The base class handles the change first, so the visibility set here is the last one applied.
  // Without a Source the && stops early and the entry is hidden.
  void onServiceChanged() override {
    Vt::Essentials::Visibility<GamersNetwork>::onServiceChanged();
    setVisible(Source && Source->systemState() == Vt::Essentials::SystemState::NotInitialized);
  }
};

constexpr float kPlatformRowY = -90.0f;
constexpr float kPlatformX = 290.0f;
constexpr float kUserY = -285.0f;

// The holder has no size and sits at the canvas centre, so the offsets of its children count from
// the screen centre.
engine::SceneObject& holder(engine::SceneBuilder& b, const SceneFrame& f, const char* name) {
  engine::SceneObject& o = b.create(name, &f.canvas->transform());
  place(o, {0, 0}, {0, 0});
  return o;
}

}  // namespace

void buildPlatformMenu(engine::SceneBuilder& b, const SceneFrame& f) {
  engine::SceneObject& achievements = holder(b, f, "AchievementsEntry");
  achievements.addComponent<GamersNetwork_AchievementsEnabledVisibility>();
  localizedButton(b, achievements, "Achievements", "LC_MENU_ACHIEVEMENTS", {-kPlatformX, kPlatformRowY}, {220, 56}, kButtonQuiet)
      .addComponent<GamersNetwork_ShowAchievementsButton>();

  engine::SceneObject& boards = holder(b, f, "LeaderboardsEntry");
  boards.addComponent<GamersNetwork_LeaderboardsEnabledVisibility>();
  localizedButton(b, boards, "Leaderboards", "LC_MENU_LEADERBOARDS", {kPlatformX, kPlatformRowY}, {220, 56}, kButtonQuiet)
      .addComponent<GamersNetwork_ShowLeaderboardButton>();

  // The player's name and "Sign out" where the back end provides a user and signs out.
  engine::SceneObject& account = holder(b, f, "AccountEntry");
  auto& features = account.addComponent<GamersNetwork_SupportedFeatureVisibility>();
  // The two flags are joined into one mask, and allFlagsMustMatch asks for both: a user without a
  // sign-out is not enough for this entry.
  features.visibleOn = Features::UserInformation | Features::Logout;
  features.allFlagsMustMatch = true;
  engine::SceneObject& user = b.create("User", &account.transform());
  place(user, {0, 0}, {0, 0});
  user.addComponent<GamersNetwork_UserBinding>();
  // label() centres its text, so the alignment is changed afterwards. The box is 300 wide around x
  // -290, so the name starts at x -440.
  auto& name = label(b, user, "UserName", "", {-kPlatformX, kUserY}, {300, 30}, 18);
  name.alignment = engine::TextAnchor::MiddleLeft;
  name.sceneObject().addComponent<GamersNetwork_UserNameText>();
  localizedButton(b, account, "SignOut", "LC_GAMESSERVICE_SIGN_OUT", {kPlatformX, kUserY}, {220, 40}, kButtonQuiet)
      .addComponent<GamersNetwork_LogOutButton>();

  engine::SceneObject& signIn = holder(b, f, "SignInEntry");
  signIn.addComponent<SignInVisibility>();
  // This has the same place and size as "Sign out"; the two would overlap if both holders were
  // shown at once.
  localizedButton(b, signIn, "SignIn", "LC_GAMESSERVICE_SIGN_IN", {kPlatformX, kUserY}, {220, 40}, kButtonQuiet)
      .addComponent<GamersNetwork_LogInButton>();
}

void registerPlatformMenuTypes(engine::TypeRegistry& types) {
  types.add<SignInVisibility>();
}

}  // namespace app
