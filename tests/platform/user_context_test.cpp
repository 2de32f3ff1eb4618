// The user context: one initialization for every waiting party, the user change notice, the
// file system's wait for it, and the restart on a change of the platform's account.
#include <gtest/gtest.h>

#include "core/app/app_restarter.h"
#include "persistence/filesystem/file_system.h"
#include "persistence/filesystem/quern_file_system_handler.h"
#include "persistence/persistence_types.h"
#include "platform/user/user_context.h"
#include "tests/platform/platform_test_support.h"

namespace platformtest {
namespace {

using Vt::UserHandling::AUserHandlingImplementation;
using Vt::UserHandling::Response_User;
using Vt::UserHandling::User;
using Vt::UserHandling::UserContext;

// Leaves the response open until the test answers, so that the state in the middle of an
// initialization can be examined.
class HeldUser : public AUserHandlingImplementation {
 public:
  std::string typeName() const override { return "platformtest.HeldUser"; }
  void initialize(std::shared_ptr<Response_User> r) override {
    ++calls;
    pending = r;
  }
  // Needs an earlier initialize, which supplies the pending response. The user goes in before the
  // result, because the result ends the wait and the waiting side then reads the user.
  void answer(std::shared_ptr<User> u, CallResult result = CallResult::Ok) {
    pending->user = std::move(u);
    pending->setResult(result);
  }
  void changeAccount() { activeUserChanged_(); }
  int calls = 0;
  std::shared_ptr<Response_User> pending;
};

class UserContextTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // UserChanged is shared by all contexts and outlives the fixture. The handler captures this,
    // so TearDown has to remove it by its token.
    token = UserContext::UserChanged.add([this] { ++changes; });
  }
  void TearDown() override {
    UserContext::UserChanged.remove(token);
    // The gate is static too; left installed, it would make file systems in later tests wait for a
    // user context.
    Vt::FileSystem::FileSystem::setUserContextGate(nullptr);
    PlatformTest::TearDown();
  }
  // The implementation is assigned while the object is inactive, so start-up sees it. A null
  // implementation is allowed and leads to the Disabled state. The one step lets start-up run as
  // far as the implementation permits.
  UserContext& makeContext(std::shared_ptr<AUserHandlingImplementation> impl) {
    auto& o = engine::SceneObject::create("UserContext");
    o.setActive(false);
    auto& c = o.addComponent<UserContext>();
    c.implementation = std::move(impl);
    o.setActive(true);
    step();
    return c;
  }
  int changes = 0;
  engine::EventToken token;
};

TEST_F(UserContextTest, TwoPartiesShareOneInitializationAndTheUserIsPublishedOnce) {
  auto impl = std::make_shared<HeldUser>();
  UserContext& c = makeContext(impl);
  ASSERT_EQ(c.systemState(), SystemState::Initializing);
  // The second request joins the initialization already running: the implementation is called
  // once, and its single answer completes both.
  auto second = c.initializeAsync();
  step(2);
  EXPECT_FALSE(second.isCompleted());
  EXPECT_EQ(impl->calls, 1);
  auto user = std::make_shared<User>("42", "Ada", User::UserFeatures::DisplayName);
  impl->answer(user);
  step(2);
  EXPECT_TRUE(second.isCompleted());
  EXPECT_EQ(c.systemState(), SystemState::Initialized);
  EXPECT_EQ(c.currentUser(), user);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(user->valid());
  EXPECT_EQ(user->toString(), "Id: 42 - DisplayName: Ada");

  // Shutting down clears the user with one notice, and only once.
  c.deInitialize();
  // The shutdown is checked only after a step, which gives it time to finish.
  step();
  EXPECT_EQ(c.systemState(), SystemState::NotInitialized);
  EXPECT_EQ(c.currentUser(), nullptr);
  EXPECT_EQ(changes, 2);
  c.deInitialize();
  step();
  EXPECT_EQ(changes, 2);
}

TEST_F(UserContextTest, ARefusingOrMissingImplementationLeavesNoUser) {
  // An implementation that refuses leaves the context NotInitialized with an error in the log, so
  // it can be told from a missing one, which is Disabled.
  UserContext& refused = makeContext(std::make_shared<Vt::UserHandling::SteamUser>());
  EXPECT_EQ(refused.systemState(), SystemState::NotInitialized);
  EXPECT_LOGGED(log(), "[UserContext] Error Initializing UserContextImplementation \"UserHandling (Vt.UserHandling.SteamUser)\".");
  // The first context is removed at once, so the second does not start beside it.
  engine::destroyImmediate(refused.sceneObject());
  UserContext& none = makeContext(nullptr);
  EXPECT_EQ(none.systemState(), SystemState::Disabled);
  EXPECT_EQ(none.currentUser(), nullptr);
  // Neither failure ever published a user, so no change notice may have been sent.
  EXPECT_EQ(changes, 0);
}

TEST_F(UserContextTest, TheDesktopUserIsTheAccountWithANameAndNoPicture) {
  UserContext& c = makeContext(std::make_shared<Vt::UserHandling::LocalDesktopUser>());
  // The local user answers without outside help, within the one step that makeContext takes.
  ASSERT_EQ(c.systemState(), SystemState::Initialized);
  ASSERT_NE(c.currentUser(), nullptr);
  EXPECT_EQ(c.currentUser()->userDisplayName(), Vt::UserHandling::localAccountName());
  EXPECT_EQ(c.currentUser()->userPic(), nullptr);
  EXPECT_EQ(c.currentUser()->features(), User::UserFeatures::DisplayName);
  // Its id is only for debug logs: nothing about the account was logged.
  EXPECT_NOT_LOGGED(log(), Vt::UserHandling::localAccountName());
}

TEST_F(UserContextTest, TheFileSystemStartsOnlyOnceTheUserContextHasSettled) {
  Vt::GameSDK::registerPersistenceTypes(app().types());
  // The gate and the held context exist before the file system starts; in another order it could
  // start without waiting.
  UserContext::installFileSystemGate();
  auto impl = std::make_shared<HeldUser>();
  makeContext(impl);
  auto& o = engine::SceneObject::create("FileSystem");
  auto& fs = o.addComponent<Vt::FileSystem::FileSystem>();
  fs.implementation = std::make_shared<Vt::FileSystem::QuernFileSystemHandler>();
  // Several steps pass without an answer, so the file system is still initializing because it
  // waits and not because it lacked time.
  step(3);
  EXPECT_EQ(fs.systemState(), SystemState::Initializing);
  impl->answer(std::make_shared<User>("1", "A", User::UserFeatures::DisplayName));
  step(3);
  EXPECT_EQ(fs.systemState(), SystemState::Initialized);
  // Waiting for the context must not start a second initialization of the user.
  EXPECT_EQ(impl->calls, 1);
}

TEST_F(UserContextTest, AChangeOfThePlatformAccountRestartsTheGameUnlessSwitchedOff) {
  auto impl = std::make_shared<HeldUser>();
  UserContext& c = makeContext(impl);
  impl->answer(std::make_shared<User>("1", "A", User::UserFeatures::DisplayName));
  step();
  // The switch is read when the account changes, so the same context can ignore one change and act
  // on the next. The ignored change comes first, since a restart already under way would hide
  // whether it had been ignored.
  c.restartAppOnActiveUserChange = false;
  impl->changeAccount();
  EXPECT_FALSE(Vt::Essentials::AppRestarter::restarting());
  c.restartAppOnActiveUserChange = true;
  impl->changeAccount();
  EXPECT_TRUE(Vt::Essentials::AppRestarter::restarting());
}

}  // namespace
}  // namespace platformtest
