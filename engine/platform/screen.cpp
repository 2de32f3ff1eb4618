/*
 * Keeps one process-wide set of display values behind a single mutex. With no front end attached,
 * setResolution and setFullScreenMode change the values at once. With one attached they only leave
 * a request, which takeRequest hands over, and the getters go on showing the old values until
 * report writes the real ones.
 */
#include "engine/platform/screen.h"

#include <mutex>

#include "engine/base/static_reset.h"

namespace engine {
namespace {

struct State {
  int width = 1280;
  int height = 720;
  float dpi = 96.0f;
  int refreshRate = 60;
  FullScreenMode mode = FullScreenMode::FullScreenWindow;
  std::vector<Resolution> resolutions{{1280, 720, 60}};
  int sleepTimeout = SleepTimeout::SystemSetting;
  bool frontEnd = false;
  std::optional<ResolutionRequest> request;
};

// The mutex is not recursive, so a method that holds it must not call another locking method of
// Screen.
std::mutex& screenMutex() {
  static std::mutex m;
  return m;
}
// Built on first use, so it is ready even for static initialisers in other files. Callers hold
// screenMutex() while they use the reference.
State& state() {
  static State s;
  return s;
}

const StaticResetEntry kReset{"engine::Screen", [] { Screen::reset(); }};

}  // namespace

int Screen::width() {
  std::lock_guard lock(screenMutex());
  return state().width;
}
int Screen::height() {
  std::lock_guard lock(screenMutex());
  return state().height;
}
float Screen::dpi() {
  std::lock_guard lock(screenMutex());
  return state().dpi;
}
FullScreenMode Screen::fullScreenMode() {
  std::lock_guard lock(screenMutex());
  return state().mode;
}
Resolution Screen::currentResolution() {
  std::lock_guard lock(screenMutex());
  // One lock covers all three values, so they belong together; separate width() and height() calls
  // could straddle a change.
  return {state().width, state().height, state().refreshRate};
}
std::vector<Resolution> Screen::resolutions() {
  std::lock_guard lock(screenMutex());
  return state().resolutions;
}
int Screen::sleepTimeout() {
  std::lock_guard lock(screenMutex());
  return state().sleepTimeout;
}

void Screen::setSize(int width, int height) {
  std::lock_guard lock(screenMutex());
  state().width = width;
  state().height = height;
}
void Screen::setDpi(float dpi) {
  std::lock_guard lock(screenMutex());
  state().dpi = dpi;
}
void Screen::setFullScreenMode(FullScreenMode mode) {
  std::lock_guard lock(screenMutex());
  if (state().frontEnd) {
    // Builds on a request that is still waiting, so its size is not lost: 1920 x 1080 pending,
    // then Windowed, gives 1920 x 1080 windowed. With none waiting, the current values fill the
    // rest.
    ResolutionRequest r = state().request.value_or(
        ResolutionRequest{state().width, state().height, state().mode, state().refreshRate});
    r.mode = mode;
    state().request = r;
    return;
  }
  state().mode = mode;
}
void Screen::setResolution(int width, int height, FullScreenMode mode, int refreshRate) {
  std::lock_guard lock(screenMutex());
  if (state().frontEnd) {
    state().request = ResolutionRequest{width, height, mode, refreshRate};
    return;
  }
  state().width = width;
  state().height = height;
  state().mode = mode;
  state().refreshRate = refreshRate;
}
void Screen::setResolutions(std::vector<Resolution> list) {
  std::lock_guard lock(screenMutex());
  state().resolutions = std::move(list);
}
void Screen::setSleepTimeout(int value) {
  std::lock_guard lock(screenMutex());
  state().sleepTimeout = value;
}
void Screen::attachFrontEnd(bool attached) {
  std::lock_guard lock(screenMutex());
  state().frontEnd = attached;
  // A request nobody took must not reach a front end attached later.
  if (!attached) state().request.reset();
}
std::optional<ResolutionRequest> Screen::takeRequest() {
  std::lock_guard lock(screenMutex());
  std::optional<ResolutionRequest> r = state().request;
  // Read and cleared under one lock, so each request is handed out once and a newer one cannot be
  // wiped unseen.
  state().request.reset();
  return r;
}
void Screen::report(int width, int height, FullScreenMode mode, int refreshRate) {
  std::lock_guard lock(screenMutex());
  // Leaves a waiting request alone, so one made since the last takeRequest survives the report.
  state().width = width;
  state().height = height;
  state().mode = mode;
  state().refreshRate = refreshRate;
}
void Screen::reset() {
  std::lock_guard lock(screenMutex());
  // This also detaches the front end and drops its request, since both live in State.
  state() = State{};
}

}  // namespace engine
