/*
 * Presses the quit and store buttons the way a user would, through their UI button component, and
 * checks what reaches the rest of the application. The quit button has to go through
 * AppStateHandler, so a listener can refuse it. The store button hands an address to the
 * application's URL opener, which the fixture replaces with one that records it. Buttons are
 * created inactive, set up, started and only then pressed.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/app/app_state_handler.h"
#include "core/app/app_state_listener.h"
#include "core/app/app_store_link.h"
#include "core/app/buttons/app_store_link_button.h"
#include "core/app/buttons/application_quit_button.h"
#include "engine/loop/application.h"
#include "engine/ui/selectable.h"
#include "tests/core/app/app_test_support.h"

namespace Vt::Essentials {
namespace {

class Saver : public IAppStateListener {
 public:
  // Returned for every state, not just Quit, while the counter below only follows quit questions.
  bool answer = true;
  int quitAsks = 0;
  std::int32_t order() const override { return 5; }
  bool applicationStateChange(AppStateHandler::ApplicationState s) override {
    if (s == AppStateHandler::ApplicationState::Quit) ++quitAsks;
    return answer;
  }
};

class AppButtonsTest : public coretest::CoreAppTest {
 protected:
  // The object is left inactive so the caller can still set fields; nothing starts until start()
  // is called on the result.
  template <class B>
  B& button(const std::string& name) {
    auto& o = engine::SceneObject::create(name);
    o.setActive(false);
    o.addComponent<engine::ui::Button>();
    B& b = o.addComponent<B>();
    return b;
  }
  static void start(engine::Component& c) { c.sceneObject().setActive(true); }
  // Goes through the UI button, so the test also covers the link between that button and the
  // component under test.
  static void press(engine::Component& c) { c.getComponent<engine::ui::Button>()->press(); }
};

TEST_F(AppButtonsTest, QuitButtonPassesTheListenersVeto) {
  auto* handler = &make<AppStateHandler>("AppStateHandler");
  step(2);
  Saver saver;
  AppStateHandler::registerOnStateChange(&saver);
  auto& quit = button<ApplicationQuitButton>("Quit");
  start(quit);
  step(2);

  saver.answer = false;
  press(quit);
  step();
  EXPECT_EQ(saver.quitAsks, 1);
  EXPECT_FALSE(app().quitting());
  EXPECT_EQ(handler->quitState(), AppStateHandler::State::Error);
  EXPECT_LOGGED(log(), "[AppStateHandler]: Quit prevented by ");

  // Cancels the pending retry, so the second press is what closes the application and not an
  // automatic attempt that happens to succeed.
  handler->resetQuitting();
  saver.answer = true;
  press(quit);
  step(2);
  EXPECT_EQ(handler->quitState(), AppStateHandler::State::QuitConfirmed);
  EXPECT_TRUE(app().quitting());
  AppStateHandler::unRegisterOnStateChange(&saver);
}

class StoreButtonTest : public AppButtonsTest {
 protected:
  void SetUp() override {
    AppButtonsTest::SetUp();
    // Catches addresses instead of opening them. It is set before the store object is created, so
    // nothing can get past it.
    engine::Application::setUrlOpener([this](std::string_view u) { opened.emplace_back(u); });
    engine::Application::setPlatform(engine::RuntimePlatform::Android);
    store = &make<AppStoreLink>("Store", [](AppStoreLink& s) {
      s.appStorePlatform = AppStoreLink::AppStorePlatform::GooglePlayStore;
      s.GooglePlayStore_AppId = "com.studio.bridges";
    });
    step();
  }
  AppStoreLinkButton& storeButton(AppStoreLinkButton::Action action) {
    auto& b = button<AppStoreLinkButton>(action == AppStoreLinkButton::Action::Rate ? "Rate" : "Open");
    // Set while the button is still inactive, so it already has its action when it starts.
    b.action = action;
    start(b);
    step(2);
    return b;
  }
  AppStoreLink* store = nullptr;
  std::vector<std::string> opened;
};

TEST_F(StoreButtonTest, BothActionsOpenTheStorePageAndWarnByTheirOwnName) {
  auto& rate = storeButton(AppStoreLinkButton::Action::Rate);
  auto& open = storeButton(AppStoreLinkButton::Action::OpenStore);
  // A button nobody has configured opens the store page rather than asking for a rating.
  EXPECT_EQ(AppStoreLinkButton().action, AppStoreLinkButton::Action::OpenStore);
  press(rate);
  press(open);
  // Rating and opening lead to the same address, built from the app id; the two actions differ
  // only in the warnings checked below.
  EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.studio.bridges",
                                              "market://details?id=com.studio.bridges"}));

  // A store value outside the list: each action logs its own warning and opens nothing.
  store->appStorePlatform = static_cast<AppStoreLink::AppStorePlatform>(9);
  // Drops the two addresses recorded above, so the final check covers only presses made with the
  // unknown store value.
  opened.clear();
  press(rate);
  EXPECT_LOGGED(log(), "Unsupported platform for ReviewApp");
  // Has to come before the second press, which logs the very text excluded here.
  EXPECT_NOT_LOGGED(log(), "Unsupported platform for OpenStore");
  press(open);
  EXPECT_LOGGED(log(), "Unsupported platform for OpenStore");
  EXPECT_TRUE(opened.empty());
}

TEST_F(StoreButtonTest, DisabledStoreOpensNothingSilently) {
  store->appStorePlatform = AppStoreLink::AppStorePlatform::Disabled;
  auto& open = storeButton(AppStoreLinkButton::Action::OpenStore);
  // Clears what the setup logged, so the warning count belongs to this press alone.
  log().clear();
  press(open);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(log().countOfType(engine::LogType::Warning), 0) << log().dump();
}

}  // namespace
}  // namespace Vt::Essentials
