// The one place where focus loss (pause), focus gain (resume) and quit reach the game: hands
// them in order to the registered listeners, and lets any listener veto a quit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/app_state_listener.h"
#include "engine/async/event.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::Essentials {

class AppStateHandler final : public SingletonInitializationBehaviour<AppStateHandler> {
  ENGINE_TYPE(AppStateHandler, "Vt.Essentials.AppStateHandler", SingletonInitializationBehaviour<AppStateHandler>)

 public:
  using ApplicationState = Vt::Essentials::ApplicationState;
  enum class State : int { Idle = 0, InvokingPause = 1, InvokingQuit = 2, QuitConfirmed = 3, Error = 4 };

  // After a veto the quit is tried again this many frames later, at most kMaxQuitRetries times,
  // so a quit blocked by a save still in progress goes through once the save is done.
  static constexpr int kQuitRetryFrames = 30;
  static constexpr int kMaxQuitRetries = 10;

  AppStateHandler() = default;
  AppStateHandler(const AppStateHandler& o) : SingletonInitializationBehaviour<AppStateHandler>(o) {}
  ~AppStateHandler() override;

  // Adds a listener once and keeps the list sorted by order (needs the handler instance).
  static void registerOnStateChange(IAppStateListener* listener);
  // Nothing when the handler is gone (listeners unregister during shutdown).
  static void unRegisterOnStateChange(IAppStateListener* listener);
  // A pause was handed out in this frame or the previous one.
  static bool justPaused();
  static std::int32_t lastPauseFrame();
  // Asks the engine to close; the close passes the listeners' veto.
  static void quit();

  State quitState() const { return quitState_; }
  const std::vector<IAppStateListener*>& registrants() const { return registrants_; }
  // Stops a running quit attempt and goes back to Idle.
  void resetQuitting();
  // Whether a vetoed quit will be tried again by itself.
  bool quitPending() const { return quitPending_; }

  // The engine's focus notice (pause = focus lost).
  void applicationPause(bool pause);
  // The engine's quit-veto hook: whether the application may close now.
  bool wantsToQuit();

  static void resetStatics();

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;
  void onFocus(bool hasFocus) override { applicationPause(!hasFocus); }

 private:
  void setQuitState(State s);
  void startQuitRoutine();
  engine::Routine quitRoutine();
  // False when a listener vetoed (or threw).
  bool askListenersToQuit();
  void invokePause(bool pause);
  void deliverQueuedFocusChanges();
  void unsubscribeEngine();

  State quitState_ = State::Idle;
  std::vector<IAppStateListener*> registrants_;
  CoroutineEx::Ptr quitCoroutine_;
  // Focus changes that arrived while a pause or a quit was being handed out; delivered in order
  // as soon as the handler is free again.
  std::vector<bool> queuedFocusChanges_;
  bool quitPending_ = false;
  int quitRetries_ = 0;
  bool delivering_ = false;
  engine::EventToken vetoToken_;
  engine::EventToken quittingToken_;
};

// The full type name used in the handler's log lines.
std::string appStateListenerTypeName(const IAppStateListener* listener);

}  // namespace Vt::Essentials
