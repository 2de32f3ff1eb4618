/*
 * Tells registered listeners about pause, unpause and quit, and holds the application open until
 * they all agree to close. One state variable steers everything: focus changes that arrive during
 * a callback are queued, and a quit request starts a coroutine that asks the listeners and retries
 * after a refusal. Once they agree, the coroutine calls quit itself, and the veto hook then lets
 * it through because the state is QuitConfirmed.
 */
#include "core/app/app_state_handler.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/base/type_name.h"
#include "engine/core/object.h"
#include "engine/loop/application.h"
#include "engine/loop/time.h"

namespace Vt::Essentials {

namespace {

std::int32_t& lastPauseFrameRef() {
  static std::int32_t frame = -1;
  static engine::StaticResetEntry reset{"AppStateHandler.lastPauseFrame", [] { frame = -1; }};
  return frame;
}

void logListenerException(const IAppStateListener* listener, std::exception_ptr e) {
  engine::Log::error("[AppStateHandler] Pause-Task exception " + appStateListenerTypeName(listener) + ".\n" +
                     engine::describeException(e));
}

}  // namespace

std::string appStateListenerTypeName(const IAppStateListener* listener) {
  if (!listener) return "null";
  if (auto* obj = dynamic_cast<const engine::Object*>(listener)) return obj->type().fullName;
  // typeid on the dereferenced pointer gives the listener's concrete class, not the interface.
  return engine::dottedTypeName(engine::demangledTypeName(typeid(*listener)));
}

AppStateHandler::~AppStateHandler() { unsubscribeEngine(); }

void AppStateHandler::registerOnStateChange(IAppStateListener* listener) {
  AppStateHandler* h = instance();
  if (!h || !listener) return;
  auto& list = h->registrants_;
  if (std::find(list.begin(), list.end(), listener) != list.end()) return;
  list.push_back(listener);
  // Listeners are called in ascending order(); the stable sort keeps registration order among
  // equals, so orders 5, 0, 5 become 0, then the first 5, then the second.
  std::stable_sort(list.begin(), list.end(),
                   [](const IAppStateListener* a, const IAppStateListener* b) { return a->order() < b->order(); });
}

void AppStateHandler::unRegisterOnStateChange(IAppStateListener* listener) {
  if (!doesSingletonInstanceExist(false)) return;
  auto& list = instance()->registrants_;
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

bool AppStateHandler::justPaused() {
  // True in the frame of the pause and the one after it: a pause in frame 100 counts in 100 and
  // 101, no longer in 102.
  return static_cast<std::int64_t>(lastPauseFrameRef()) >= engine::Time::frameCount() - 1;
}

std::int32_t AppStateHandler::lastPauseFrame() { return lastPauseFrameRef(); }

void AppStateHandler::quit() { engine::Application::quit(); }

void AppStateHandler::resetStatics() { lastPauseFrameRef() = -1; }

engine::Routine AppStateHandler::awakeEx() {
  co_yield SingletonInitializationBehaviour<AppStateHandler>::awakeEx();
  // Drops hooks from an earlier awake, so the veto is not registered twice.
  unsubscribeEngine();
  vetoToken_ = engine::Application::addQuitVeto([this] { return wantsToQuit(); });
  quittingToken_ = engine::Application::quitting().add([] { engine::Log::info("[APP CLOSER]: quitting"); });
}

void AppStateHandler::onDestroyEx() {
  SingletonInitializationBehaviour<AppStateHandler>::onDestroyEx();
  if (quitCoroutine_) quitCoroutine_->stop();
  quitCoroutine_.reset();
  unsubscribeEngine();
}

// Runs from both onDestroyEx and the destructor; clearing the tokens makes the second call do
// nothing. The veto captures this, so it must be gone before the object is.
void AppStateHandler::unsubscribeEngine() {
  if (vetoToken_) engine::Application::removeQuitVeto(vetoToken_);
  if (quittingToken_) engine::Application::quitting().remove(quittingToken_);
  vetoToken_ = {};
  quittingToken_ = {};
}

void AppStateHandler::setQuitState(State s) {
  if (quitState_ == s) return;
  quitState_ = s;
  setChanged();
}

void AppStateHandler::applicationPause(bool pause) {
  engine::Log::info(std::string("[AppStateHandler] ApplicationPause: ") + (pause ? "True" : "False"), this);
  // While listeners are being called (or the application is closing) the change waits its turn:
  // a dropped pause would skip the save that protects the player's progress.
  if (quitState_ == State::InvokingPause || quitState_ == State::InvokingQuit ||
      quitState_ == State::QuitConfirmed || delivering_) {
    queuedFocusChanges_.push_back(pause);
    return;
  }
  invokePause(pause);
  deliverQueuedFocusChanges();
}

void AppStateHandler::invokePause(bool pause) {
  if (pause) {
    // Drops a second pause in the same or the next frame, so listeners do not save twice in a row.
    // Unpausing has no such limit.
    if (justPaused()) return;
    lastPauseFrameRef() = static_cast<std::int32_t>(engine::Time::frameCount());
  }
  // A pause during a vetoed quit's wait goes back to that state afterwards.
  const State back = quitState_ == State::Error ? State::Error : State::Idle;
  setQuitState(State::InvokingPause);
  const ApplicationState arg = pause ? ApplicationState::Pause : ApplicationState::UnPause;
  // Iterates over a copy because a callback may register or unregister listeners. The check below
  // skips those removed meanwhile, whose pointers may dangle; those added meanwhile first hear of
  // the next change.
  const std::vector<IAppStateListener*> listeners = registrants_;
  for (IAppStateListener* l : listeners) {
    if (std::find(registrants_.begin(), registrants_.end(), l) == registrants_.end()) continue;
    try {
      (void)l->applicationStateChange(arg);
    } catch (...) {
      logListenerException(l, std::current_exception());
    }
  }
  setQuitState(back);
}

void AppStateHandler::deliverQueuedFocusChanges() {
  // A nested call leaves the work to the outer loop, which keeps the changes in the order they
  // arrived.
  if (delivering_) return;
  delivering_ = true;
  while (!queuedFocusChanges_.empty() && (quitState_ == State::Idle || quitState_ == State::Error)) {
    const bool pause = queuedFocusChanges_.front();
    queuedFocusChanges_.erase(queuedFocusChanges_.begin());
    invokePause(pause);
  }
  delivering_ = false;
}

bool AppStateHandler::wantsToQuit() {
  // A new request during the wait after a refusal cancels that wait and starts over from Idle with
  // a fresh retry count.
  if (quitState_ == State::Error) {
    if (quitCoroutine_) quitCoroutine_->stop();
    quitCoroutine_.reset();
    setQuitState(State::Idle);
  }
  switch (quitState_) {
    case State::QuitConfirmed:
      return true;
    case State::InvokingPause:
      // Asked from inside a pause listener: refused now, the routine tries once the pause is done.
      startQuitRoutine();
      return quitState_ == State::QuitConfirmed;
    case State::Idle:
      quitRetries_ = 0;
      startQuitRoutine();
      // True only if the routine got every agreement before first yielding. Otherwise this request
      // is refused and the routine calls quit later.
      return quitState_ == State::QuitConfirmed;
    default:
      return false;
  }
}

void AppStateHandler::startQuitRoutine() {
  if (quitCoroutine_) quitCoroutine_->stop();
  quitCoroutine_.reset();
  startCoroutine(quitRoutine(), quitCoroutine_);
}

engine::Routine AppStateHandler::quitRoutine() {
  while (true) {
    while (quitState_ != State::Idle) co_yield nullptr;
    // From here until the answer is known, focus changes go to the queue and further quit requests
    // are refused.
    setQuitState(State::InvokingQuit);
    engine::Log::info("[AppStateHandler]: Wants to quit", this);
    if (askListenersToQuit()) {
      quitPending_ = false;
      setQuitState(State::QuitConfirmed);
      engine::Application::quit();
      co_return;
    }
    setQuitState(State::Error);
    // Delivers what was queued while the listeners were being asked; the Error state allows this,
    // and invokePause returns to it.
    deliverQueuedFocusChanges();
    // The first attempt is not a retry, so a limit of 3 would mean 4 attempts in all.
    if (quitRetries_ >= kMaxQuitRetries) {
      engine::Log::warning("[AppStateHandler] Quit given up after " + std::to_string(quitRetries_) + " retries", this);
      quitPending_ = false;
      setQuitState(State::Idle);
      co_return;
    }
    ++quitRetries_;
    quitPending_ = true;
    for (int i = 0; i < kQuitRetryFrames; ++i) co_yield nullptr;
    if (quitState_ == State::Error) setQuitState(State::Idle);
    // Pending pauses go out before the loop asks about quitting again.
    deliverQueuedFocusChanges();
  }
}

// Stops at the first refusal, so later listeners are not asked. Each retry starts from the front,
// so a listener that agreed before can get Quit again and must cope with that.
bool AppStateHandler::askListenersToQuit() {
  const std::vector<IAppStateListener*> listeners = registrants_;
  for (IAppStateListener* l : listeners) {
    if (std::find(registrants_.begin(), registrants_.end(), l) == registrants_.end()) continue;
    bool agreed = false;
    try {
      agreed = l->applicationStateChange(ApplicationState::Quit);
    } catch (...) {
      // A listener that failed (a save that threw) has not made it safe to close.
      logListenerException(l, std::current_exception());
      agreed = false;
    }
    if (!agreed) {
      engine::Log::error("[AppStateHandler]: Quit prevented by " + appStateListenerTypeName(l), this);
      return false;
    }
  }
  return true;
}

// Abandons a quit at any stage, even a confirmed one, and then delivers the focus changes it had
// held back.
void AppStateHandler::resetQuitting() {
  if (quitCoroutine_) quitCoroutine_->stop();
  quitCoroutine_.reset();
  quitPending_ = false;
  quitRetries_ = 0;
  setQuitState(State::Idle);
  deliverQueuedFocusChanges();
}

}  // namespace Vt::Essentials
