/*
 * Turns the engine's focus changes and quit requests into calls on one listener, and passes
 * restart requests to a callback the app installs. Both engine hooks go through deliver, which
 * notes the frame of each pause; justPaused compares that frame with the current one. The noted
 * frame and the callback share one static, which a static reset returns to its defaults.
 */
#include "persistence/profile/app_state_link.h"

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/loop/application.h"
#include "engine/loop/time.h"

namespace Vt::GameSDK::Profiles {
namespace {
struct Statics {
  // At frame 0 the difference is 100, so justPaused does not report a pause that never happened.
  std::int64_t lastPauseFrame = -100;
  std::function<void(float)> restart;
};
Statics& statics() {
  static Statics s;
  static const bool registered = [] {
    engine::StaticReset::add("Vt::GameSDK::Profiles::AppStateLink", [] { s = Statics{}; });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

const char* applicationStateName(ApplicationState state) {
  switch (state) {
    case ApplicationState::Pause: return "Pause";
    case ApplicationState::UnPause: return "UnPause";
    case ApplicationState::Quit: return "Quit";
  }
  return "?";
}

bool AppStateLink::deliver(IAppStateListener& listener, ApplicationState state) {
  const bool answer = listener.applicationStateChange(state);
  if (state == ApplicationState::Pause) statics().lastPauseFrame = engine::Time::frameCount();
  return answer;
}

AppStateLink::Connection AppStateLink::connect(IAppStateListener& listener) {
  Connection c;
  // The hooks keep this raw pointer, so disconnect must run before the listener is destroyed.
  IAppStateListener* l = &listener;
  c.focus = engine::Application::focusChanged().add(
      [l](bool focused) { deliver(*l, focused ? ApplicationState::UnPause : ApplicationState::Pause); });
  c.quit = engine::Application::addQuitVeto([l] { return deliver(*l, ApplicationState::Quit); });
  c.connected = true;
  return c;
}

void AppStateLink::disconnect(Connection& connection) {
  if (!connection.connected) return;
  engine::Application::focusChanged().remove(connection.focus);
  engine::Application::removeQuitVeto(connection.quit);
  connection.connected = false;
}

// A pause in frame 41 counts in frames 41 and 42, but not in 43, where the difference is 2.
bool AppStateLink::justPaused() { return engine::Time::frameCount() - statics().lastPauseFrame <= 1; }

void AppStateLink::setRestart(std::function<void(float)> restart) { statics().restart = std::move(restart); }

bool AppStateLink::restart(float delay) {
  if (!statics().restart) {
    engine::Log::warning("[AppStateLink] No restart installed; the application keeps running.");
    return false;
  }
  statics().restart(delay);
  return true;
}

void AppStateLink::resetStatics() { statics() = Statics{}; }

}  // namespace Vt::GameSDK::Profiles
