/*
 * Checks how AppStateHandler passes pause, unpause and quit to its listeners and how their answers
 * decide whether the application may close. Listeners write each call into one shared journal, so
 * a test can compare both the order and the number of calls. Events come in either through the
 * application, followed by a frame step, or by calling applicationPause() and wantsToQuit()
 * directly, whose effects are mostly checked at once. A refused quit stays pending and is tried
 * again some frames later unless it is reset. Listeners live on the test's stack, so each is
 * unregistered before the test ends.
 */
#include "core/app/app_state_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/application.h"
#include "tests/core/app/app_test_support.h"

namespace Vt::Essentials {
namespace {

using State = AppStateHandler::State;

// A listener that writes "<name>:<state>" into a shared journal and answers as told.
class Listener : public IAppStateListener {
 public:
  // The journal is borrowed, not owned, and must outlive the listener; the fixture's journal
  // member does.
  Listener(std::string name, int order, std::vector<std::string>* journal)
      : name_(std::move(name)), order_(order), journal_(journal) {}

  // Only used for Quit; pause and unpause answer true whatever this holds.
  bool quitAnswer = true;
  // Both throw flags act after the journal entry is written, so a call that throws is still
  // counted.
  bool throwOnQuit = false;
  bool throwOnPause = false;
  // Runs inside the callback, before any throw or answer, which lets a test call back into the
  // handler while it is still notifying listeners.
  std::function<void(ApplicationState)> during;

  std::int32_t order() const override { return order_; }
  bool applicationStateChange(ApplicationState s) override {
    // Indexed by the enum's value, so the names must keep the order Pause 0, UnPause 1, Quit 2.
    static const char* names[] = {"Pause", "UnPause", "Quit"};
    journal_->push_back(name_ + ":" + names[static_cast<int>(s)]);
    if (during) during(s);
    if (s == ApplicationState::Quit && throwOnQuit) throw std::runtime_error("save failed");
    if (s != ApplicationState::Quit && throwOnPause) throw std::runtime_error("pause failed");
    return s == ApplicationState::Quit ? quitAnswer : true;
  }

 private:
  std::string name_;
  int order_;
  std::vector<std::string>* journal_;
};

class AppStateHandlerTest : public coretest::CoreAppTest {
 protected:
  void SetUp() override {
    CoreAppTest::SetUp();
    handler = &make<AppStateHandler>("AppStateHandler");
    // The handler needs these frames to reach Done, and the assertion stops a test from running
    // against a half-started one.
    step(2);
    ASSERT_EQ(handler->state(), YieldState::Done);
  }

  // Compares whole entries, so "l:Pause" does not also count "l:UnPause".
  int count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : journal)
      if (e == entry) ++n;
    return n;
  }

  AppStateHandler* handler = nullptr;
  std::vector<std::string> journal;
};

TEST_F(AppStateHandlerTest, ListenersAreCalledInAscendingOrderAndOnlyOnce) {
  // Registered against its order value, 999 before 3, so the journal can only match if the handler
  // sorts. The repeated registration of profiles must leave two registrants, not three.
  Listener profiles("profiles", 999, &journal);
  Listener autosave("autosave", 3, &journal);
  AppStateHandler::registerOnStateChange(&profiles);
  AppStateHandler::registerOnStateChange(&autosave);
  AppStateHandler::registerOnStateChange(&profiles);
  ASSERT_EQ(handler->registrants().size(), 2u);

  app().focus(false);
  step(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"autosave:Pause", "profiles:Pause"}));
  EXPECT_LOGGED(log(), "[AppStateHandler] ApplicationPause: True");
  EXPECT_TRUE(AppStateHandler::justPaused());

  AppStateHandler::unRegisterOnStateChange(&profiles);
  AppStateHandler::unRegisterOnStateChange(&autosave);
}

TEST_F(AppStateHandlerTest, SecondPauseInTheNextFrameIsFilteredButUnPauseIsNot) {
  Listener l("l", 0, &journal);
  AppStateHandler::registerOnStateChange(&l);

  handler->applicationPause(true);
  step(1);
  // One frame after the first pause this one is dropped, while the unpause in the same frame goes
  // through, leaving two journal entries instead of three.
  handler->applicationPause(true);
  handler->applicationPause(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"l:Pause", "l:UnPause"}));

  // After three more frames justPaused() has run out, so the next pause counts as a new one and
  // brings the total to 2.
  step(3);
  EXPECT_FALSE(AppStateHandler::justPaused());
  handler->applicationPause(true);
  EXPECT_EQ(count("l:Pause"), 2);
  AppStateHandler::unRegisterOnStateChange(&l);
}

TEST_F(AppStateHandlerTest, ThrowingPauseListenerIsLoggedAndTheOthersStillRun) {
  Listener bad("bad", 1, &journal);
  Listener good("good", 2, &journal);
  bad.throwOnPause = true;
  AppStateHandler::registerOnStateChange(&bad);
  AppStateHandler::registerOnStateChange(&good);

  // The failing listener has the lower order and runs first, so the entry from "good" proves that
  // the loop went on after the exception.
  handler->applicationPause(true);
  EXPECT_EQ(count("good:Pause"), 1);
  EXPECT_EQ(log().count("[AppStateHandler] Pause-Task exception", engine::LogType::Error), 1) << log().dump();
  EXPECT_LOGGED(log(), "Listener.\n");
  EXPECT_EQ(handler->quitState(), State::Idle);
  AppStateHandler::unRegisterOnStateChange(&bad);
  AppStateHandler::unRegisterOnStateChange(&good);
}

TEST_F(AppStateHandlerTest, QuitWithoutListenersClosesAtOnce) {
  // With nobody to ask, the direct call confirms in the same call, without a frame step. The
  // request through the application further down then shows the real closing path.
  EXPECT_TRUE(handler->wantsToQuit());
  EXPECT_EQ(handler->quitState(), State::QuitConfirmed);
  EXPECT_LOGGED(log(), "[AppStateHandler]: Wants to quit");

  app().requestQuit();
  step(1);
  EXPECT_TRUE(app().quitting());
  EXPECT_LOGGED(log(), "[APP CLOSER]: quitting");
}

TEST_F(AppStateHandlerTest, VetoedQuitIsRefusedNamesTheListenerAndRetriesByItself) {
  Listener saving("saving", 999, &journal);
  saving.quitAnswer = false;
  AppStateHandler::registerOnStateChange(&saving);

  app().requestQuit();
  step(1);
  EXPECT_FALSE(app().quitting());
  EXPECT_EQ(handler->quitState(), State::Error);
  EXPECT_TRUE(handler->quitPending());
  EXPECT_EQ(log().count("[AppStateHandler]: Quit prevented by ", engine::LogType::Error), 1);
  // The type name is logged with dots between its scopes, so renaming the listener or moving it to
  // another namespace changes this text.
  EXPECT_LOGGED(log(), "Quit prevented by Vt.Essentials.(anonymous namespace).Listener");

  // The save finishes; the pending quit goes through without a new request.
  saving.quitAnswer = true;
  // Two frames of margin past the retry interval. The listener is then asked a second time, which
  // makes 2 Quit entries: the refused attempt and the retry.
  step(AppStateHandler::kQuitRetryFrames + 2);
  EXPECT_TRUE(app().quitting());
  EXPECT_EQ(count("saving:Quit"), 2);
  AppStateHandler::unRegisterOnStateChange(&saving);
}

TEST_F(AppStateHandlerTest, NextQuitRequestAfterAVetoAsksEveryListenerAgain) {
  Listener first("first", 1, &journal);
  Listener second("second", 2, &journal);
  first.quitAnswer = false;
  AppStateHandler::registerOnStateChange(&first);
  AppStateHandler::registerOnStateChange(&second);

  // Order 1 vetoes, so order 2 is never reached in this attempt.
  EXPECT_FALSE(handler->wantsToQuit());
  EXPECT_EQ(count("second:Quit"), 0) << "no listener is asked after a veto";

  first.quitAnswer = true;
  // The new request starts again from the first listener instead of resuming after it: first has
  // now been asked twice, second once.
  EXPECT_TRUE(handler->wantsToQuit());
  EXPECT_EQ(count("first:Quit"), 2);
  EXPECT_EQ(count("second:Quit"), 1);
  AppStateHandler::unRegisterOnStateChange(&first);
  AppStateHandler::unRegisterOnStateChange(&second);
}

TEST_F(AppStateHandlerTest, PauseAfterAVetoedQuitStillReachesTheListeners) {
  Listener saving("saving", 999, &journal);
  saving.quitAnswer = false;
  AppStateHandler::registerOnStateChange(&saving);
  EXPECT_FALSE(handler->wantsToQuit());
  ASSERT_EQ(handler->quitState(), State::Error);

  // The handler is still in Error from the veto. That state must not block the pause, and the
  // pause in turn must not clear it.
  app().focus(false);
  step(1);
  EXPECT_EQ(count("saving:Pause"), 1) << "backgrounding after a veto must still save";
  EXPECT_EQ(handler->quitState(), State::Error);

  app().focus(true);
  step(1);
  EXPECT_EQ(count("saving:UnPause"), 1);
  AppStateHandler::unRegisterOnStateChange(&saving);
}

TEST_F(AppStateHandlerTest, ThrowingQuitListenerVetoesThatAttempt) {
  Listener broken("broken", 5, &journal);
  Listener later("later", 6, &journal);
  broken.throwOnQuit = true;
  AppStateHandler::registerOnStateChange(&broken);
  AppStateHandler::registerOnStateChange(&later);

  // An exception counts as a refusal: the state becomes Error and the listener with order 6 is not
  // asked. The log line carries the same "Pause-Task" wording as for a failed pause.
  EXPECT_FALSE(handler->wantsToQuit());
  EXPECT_EQ(handler->quitState(), State::Error);
  EXPECT_EQ(count("later:Quit"), 0);
  EXPECT_EQ(log().count("[AppStateHandler] Pause-Task exception", engine::LogType::Error), 1);
  EXPECT_LOGGED(log(), "save failed");

  broken.throwOnQuit = false;
  EXPECT_TRUE(handler->wantsToQuit()) << "a repeated request passes once the listener works";
  AppStateHandler::unRegisterOnStateChange(&broken);
  AppStateHandler::unRegisterOnStateChange(&later);
}

TEST_F(AppStateHandlerTest, QuitAskedDuringPauseHandlingIsRefusedThenClosesNextFrame) {
  Listener l("l", 0, &journal);
  // Starts as true, so finding it false afterwards proves the nested call was made and refused.
  bool answer = true;
  l.during = [&](ApplicationState s) {
    if (s == ApplicationState::Pause) answer = handler->wantsToQuit();
  };
  AppStateHandler::registerOnStateChange(&l);

  handler->applicationPause(true);
  EXPECT_FALSE(answer);
  EXPECT_EQ(count("l:Quit"), 0);
  // The refused request was remembered: this frame asks the listener and confirms, and the next
  // step closes the application.
  step(1);
  EXPECT_EQ(count("l:Quit"), 1);
  EXPECT_EQ(handler->quitState(), State::QuitConfirmed);
  step(1);
  EXPECT_TRUE(app().quitting());
  AppStateHandler::unRegisterOnStateChange(&l);
}

TEST_F(AppStateHandlerTest, FocusChangeDuringAQuitAttemptWaitsForItsEnd) {
  Listener l("l", 0, &journal);
  l.quitAnswer = false;
  l.during = [&](ApplicationState s) {
    // Raised while the quit attempt is still running. By the time wantsToQuit() returns, the
    // journal holds one Quit followed by one Pause, with no frame step in between.
    if (s == ApplicationState::Quit) handler->applicationPause(true);
  };
  AppStateHandler::registerOnStateChange(&l);

  EXPECT_FALSE(handler->wantsToQuit());
  EXPECT_EQ(journal, (std::vector<std::string>{"l:Quit", "l:Pause"}));
  AppStateHandler::unRegisterOnStateChange(&l);
}

TEST_F(AppStateHandlerTest, ResetQuittingStopsTheRetry) {
  Listener l("l", 0, &journal);
  l.quitAnswer = false;
  AppStateHandler::registerOnStateChange(&l);
  EXPECT_FALSE(handler->wantsToQuit());
  handler->resetQuitting();
  EXPECT_EQ(handler->quitState(), State::Idle);
  EXPECT_FALSE(handler->quitPending());
  // The listener would now agree, so a retry that was still pending would raise the count to 2 and
  // close the application.
  l.quitAnswer = true;
  step(AppStateHandler::kQuitRetryFrames + 2);
  EXPECT_EQ(count("l:Quit"), 1);
  EXPECT_FALSE(app().quitting());
  AppStateHandler::unRegisterOnStateChange(&l);
}

TEST_F(AppStateHandlerTest, UnregisterAfterTheHandlerIsGoneDoesNothing) {
  Listener l("l", 0, &journal);
  AppStateHandler::registerOnStateChange(&l);
  // The handler goes away while the listener is still registered. Unregistering afterwards must
  // neither fail nor bring a new handler into being, which the last check confirms.
  engine::destroy(handler->sceneObject());
  step(1);
  AppStateHandler::unRegisterOnStateChange(&l);
  EXPECT_FALSE(AppStateHandler::doesSingletonInstanceExist(false));
}

}  // namespace
}  // namespace Vt::Essentials
