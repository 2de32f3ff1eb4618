/*
 * Carries out one scene change at a time, with the screen going from FadedIn through FadingOut to
 * FadedOut and back. loadSceneAsync announces the change and creates the request, onFrame advances
 * the fade, and requestLoad calls the engine once the screen is covered. The task and the screen
 * finish separately: the task when the load call or its operation is done, the screen when the
 * scene reports loaded or the time-out passes. Setters only mark the fader dirty, and onLateFrame
 * passes the changes on.
 */
#include "scenes/fader/scene_fader.h"

#include <algorithm>

#include "utils/string_helper.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
#include "engine/scene/scene_manager.h"

namespace Vt::GameSDK {

engine::Event<std::string> SceneFader::WillChangeScene;

namespace {
// Registers the reset during static initialization, so the static event's listeners can be dropped
// without a fader existing.
const engine::StaticResetEntry resetEntry{"SceneFader", [] { SceneFader::resetStatics(); }};

bool sceneExists(const std::string& name) {
  engine::Engine* e = engine::Engine::current();
  return e && e->sceneRegistry().find(name) != nullptr;
}
}  // namespace

void SceneFader::resetStatics() { WillChangeScene.clear(); }

SceneFader::~SceneFader() {
  // The engine may already be gone at this point, hence current() with a check. After onDestroyEx
  // the token is empty and nothing is left to remove.
  if (loadedToken_)
    if (engine::Engine* e = engine::Engine::current()) e->scenes().sceneLoaded.remove(loadedToken_);
}

void SceneFader::setFadeTime(float t) {
  _fadeTime = t;
  dirty = true;
}

void SceneFader::setFadeState(FadeState s) {
  _state = s;
  // Clearing the time as well makes the next fade start from nothing.
  if (s == FadeState::FadedIn) _fadeTime = 0.0f;
  dirty = true;
}

float SceneFader::fadeValueNormalized() const {
  // A zero duration has no fraction; clear while FadedIn, covered otherwise.
  if (fadeOutDuration <= 0.0f) return _state == FadeState::FadedIn ? 0.0f : 1.0f;
  // With a duration of 0.2, a time of 0.05 gives 0.25. The last step usually overshoots, and 0.24
  // is held at 1.
  return std::clamp(_fadeTime / fadeOutDuration, 0.0f, 1.0f);
}

void SceneFader::loadScene(const std::string& sceneToLoad, bool async) {
  if (debugLog)
    engine::Log::info("[SceneFader] Load scene " + Essentials::StringHelper::quoted(sceneToLoad) + ", async: " +
                      (async ? "True" : "False"));
  engine::Task<void> t = loadSceneAsync(sceneToLoad, async);
  (void)t;  // not observed: an exception of the routine stays in the task
}

engine::Task<void> SceneFader::loadSceneAsync(std::string sceneToLoad, bool async) {
  // A call made during another change is dropped and gets a completed task, so completion alone
  // does not prove that a scene was loaded. loadSceneWhenClear waits instead.
  if (_state != FadeState::FadedIn) return engine::Task<void>::completed();
  // A scene the build does not have would leave the screen covered for good.
  if (!sceneExists(sceneToLoad)) {
    engine::Log::error("[SceneFader] Scene " + Essentials::StringHelper::quoted(sceneToLoad) +
                           " is not in the build; not changing scene",
                       this);
    return engine::Task<void>::completed();
  }
  // Set before the announcement, so listeners already see the new name.
  currentlyLoadedScene_ = sceneToLoad;
  try {
    WillChangeScene(sceneToLoad);
  } catch (...) {
    // The change stops here: the state stays clear and nothing is loaded.
    return engine::Task<void>::fromException(std::current_exception());
  }
  request_.emplace(sceneToLoad, async, engine::Time::frameCount());
  // The task has to be taken now: with no fade-out, requestLoad may complete and destroy the
  // request before this function returns.
  engine::Task<void> task = request_->done.task();
  if (fadeOutDuration > 0.0f) {
    setFadeTime(0.0f);
    _state = FadeState::FadingOut;
    dirty = true;
  } else {
    requestLoad();
  }
  return task;
}

void SceneFader::requestLoad() {
  dirty = true;
  // Set before the load call: a loaded notification arriving inside that call would otherwise be
  // overwritten and the screen would stay covered.
  _state = FadeState::FadedOut;
  fadedOutAt_ = engine::Time::realtimeSinceStartupAsDouble();
  if (debugLog) engine::Log::info("[SceneFader] Actual LoadScene-Function call " + Essentials::StringHelper::quoted(request_->scene));
  engine::SceneManager& scenes = engine::Engine::instance().scenes();
  if (!request_->async) {
    scenes.loadScene(request_->scene, engine::LoadMode::Single);
    request_->done.trySetResult();
    request_.reset();
    return;
  }
  request_->op = scenes.loadSceneAsync(request_->scene, engine::LoadMode::Single);
  // Without an operation there is nothing to wait for, so the screen is uncovered at once instead
  // of after the time-out. The task still completes normally.
  if (!request_->op) {
    request_->done.trySetResult();
    request_.reset();
    giveUpWaiting();
  }
}

void SceneFader::onFrame() {
  // The name is copied and the wait cleared before loading, because the announcement may lead a
  // listener to set a new wait, which must survive.
  if (whenClear_ && _state == FadeState::FadedIn) {
    const std::string scene = whenClear_->first;
    whenClear_.reset();
    loadScene(scene, false);
  } else if (whenClear_ && engine::Time::realtimeSinceStartupAsDouble() > whenClear_->second) {
    engine::Log::error("[SceneFader] Gave up waiting to change to " + Essentials::StringHelper::quoted(whenClear_->first), this);
    whenClear_.reset();
  }
  if (!request_) return;
  if (_state == FadeState::FadingOut) {
    // The frame of the request adds no time. With a duration of 0.2 and frames of 0.08, the next
    // three frames reach 0.08, 0.16 and 0.24, and the third starts the load.
    if (engine::Time::frameCount() == request_->frame) return;
    setFadeTime(_fadeTime + engine::Time::deltaTime());
    if (_fadeTime >= fadeOutDuration) requestLoad();
  } else if (request_->op && request_->op->isDone()) {
    if (debugLog) engine::Log::info("[SceneFader] Async LoadScene-Function operation finished");
    request_->done.trySetResult();
    request_.reset();
  }
}

void SceneFader::loadSceneWhenClear(const std::string& sceneName) {
  // The extra second outlasts the time-out of a change in progress: by default the wait ends after
  // 11 seconds, while a stuck screen is uncovered after 10. A second call replaces the waiting
  // scene and its deadline.
  whenClear_.emplace(sceneName, engine::Time::realtimeSinceStartupAsDouble() + loadTimeout + 1.0);
}

void SceneFader::loadSceneOrDirect(const std::string& sceneName) {
  if (SceneFader::doesSingletonInstanceExist()) {
    instance()->loadSceneWhenClear(sceneName);
    return;
  }
  engine::Log::warning("[SceneFader] No scene fader; loading " + Essentials::StringHelper::quoted(sceneName) + " directly");
  // Checked here because this path bypasses the check in loadSceneAsync.
  if (sceneExists(sceneName)) engine::Engine::instance().scenes().loadScene(sceneName, engine::LoadMode::Single);
  else engine::Log::error("[SceneFader] Scene " + Essentials::StringHelper::quoted(sceneName) + " is not in the build");
}

void SceneFader::onEnableEx() {
  Essentials::SingletonInitializationBehaviour<SceneFader>::onEnableEx();
  // Enabling again adds no second listener, as the token is kept until the fader is destroyed.
  if (!loadedToken_)
    loadedToken_ = engine::Engine::instance().scenes().sceneLoaded.add(
        [this](engine::Scene scene, engine::LoadMode) { sceneLoaded(scene); });
}

void SceneFader::onDestroyEx() {
  Essentials::SingletonInitializationBehaviour<SceneFader>::onDestroyEx();
  if (loadedToken_) engine::Engine::instance().scenes().sceneLoaded.remove(loadedToken_);
  loadedToken_ = {};
}

void SceneFader::sceneLoaded(engine::Scene scene) {
  // Other scenes may load meanwhile; only the requested one uncovers the screen. A report that
  // comes after the time-out finds the state FadedIn and changes nothing.
  if (scene.name() != currentlyLoadedScene_) return;
  if (_state == FadeState::FadedIn) return;
  setFadeState(FadeState::FadedIn);
  if (debugLog) engine::Log::info("[SceneFader] Scene loaded " + Essentials::StringHelper::quoted(scene.name()));
}

// Gives up only the cover; a load still running is not cancelled.
void SceneFader::giveUpWaiting() {
  engine::Log::error("[SceneFader] Scene " + Essentials::StringHelper::quoted(currentlyLoadedScene_) +
                         " did not report loaded; uncovering the screen again",
                     this);
  setFadeState(FadeState::FadedIn);
}

void SceneFader::onLateFrame() {
  // A time-out of zero or less waits without limit. This comes before the dirty check so that
  // uncovering is passed on in the same frame; several changes in one frame lead to a single
  // setChanged.
  if (_state == FadeState::FadedOut && loadTimeout > 0.0f &&
      engine::Time::realtimeSinceStartupAsDouble() - fadedOutAt_ > loadTimeout)
    giveUpWaiting();
  if (!dirty) return;
  dirty = false;
  setChanged();
}

}  // namespace Vt::GameSDK
