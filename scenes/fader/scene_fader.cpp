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
const engine::StaticResetEntry resetEntry{"SceneFader", [] { SceneFader::resetStatics(); }};

bool sceneExists(const std::string& name) {
  engine::Engine* e = engine::Engine::current();
  return e && e->sceneRegistry().find(name) != nullptr;
}
}  // namespace

void SceneFader::resetStatics() { WillChangeScene.clear(); }

SceneFader::~SceneFader() {
  if (loadedToken_)
    if (engine::Engine* e = engine::Engine::current()) e->scenes().sceneLoaded.remove(loadedToken_);
}

void SceneFader::setFadeTime(float t) {
  _fadeTime = t;
  dirty = true;
}

void SceneFader::setFadeState(FadeState s) {
  _state = s;
  if (s == FadeState::FadedIn) _fadeTime = 0.0f;
  dirty = true;
}

float SceneFader::fadeValueNormalized() const {
  // A zero duration has no fraction; clear while FadedIn, covered otherwise.
  if (fadeOutDuration <= 0.0f) return _state == FadeState::FadedIn ? 0.0f : 1.0f;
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
  if (_state != FadeState::FadedIn) co_return;
  // A scene the build does not have would leave the screen covered for good.
  if (!sceneExists(sceneToLoad)) {
    engine::Log::error("[SceneFader] Scene " + Essentials::StringHelper::quoted(sceneToLoad) + " is not in the build; not changing scene",
                       this);
    co_return;
  }
  engine::Ref<engine::Object> self(this);
  const std::uint64_t serial = ++requestSerial_;
  currentlyLoadedScene_ = sceneToLoad;
  WillChangeScene(sceneToLoad);
  if (fadeOutDuration > 0.0f) {
    setFadeTime(0.0f);
    _state = FadeState::FadingOut;
    dirty = true;
    while (_fadeTime < fadeOutDuration) {
      co_await engine::nextFrame();
      if (!self || serial != requestSerial_) co_return;
      setFadeTime(_fadeTime + engine::Time::deltaTime());
    }
  }
  dirty = true;
  _state = FadeState::FadedOut;
  fadedOutAt_ = engine::Time::realtimeSinceStartupAsDouble();
  if (debugLog) engine::Log::info("[SceneFader] Actual LoadScene-Function call " + Essentials::StringHelper::quoted(sceneToLoad));
  engine::SceneManager& scenes = engine::Engine::instance().scenes();
  if (!async) {
    scenes.loadScene(sceneToLoad, engine::LoadMode::Single);
    co_return;
  }
  std::shared_ptr<engine::AsyncOperation> op = scenes.loadSceneAsync(sceneToLoad, engine::LoadMode::Single);
  if (!op) {
    giveUpWaiting();
    co_return;
  }
  while (!op->isDone()) co_await engine::nextFrame();
  if (self && debugLog) engine::Log::info("[SceneFader] Async LoadScene-Function operation finished");
}

namespace {
engine::Task<void> loadWhenClear(engine::Ref<SceneFader> fader, std::string sceneName) {
  const double until = engine::Time::realtimeSinceStartupAsDouble() + fader->loadTimeout + 1.0;
  while (fader && fader->fadeState() != SceneFader::FadeState::FadedIn &&
         engine::Time::realtimeSinceStartupAsDouble() < until)
    co_await engine::nextFrame();
  if (fader) fader->loadScene(sceneName, false);
}
}  // namespace

void SceneFader::loadSceneOrDirect(const std::string& sceneName) {
  if (SceneFader::doesSingletonInstanceExist()) {
    engine::detach(loadWhenClear(engine::Ref<SceneFader>(instance()), sceneName));
    return;
  }
  engine::Log::warning("[SceneFader] No scene fader; loading " + Essentials::StringHelper::quoted(sceneName) + " directly");
  if (sceneExists(sceneName)) engine::Engine::instance().scenes().loadScene(sceneName, engine::LoadMode::Single);
  else engine::Log::error("[SceneFader] Scene " + Essentials::StringHelper::quoted(sceneName) + " is not in the build");
}

void SceneFader::onEnableEx() {
  Essentials::SingletonInitializationBehaviour<SceneFader>::onEnableEx();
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
  if (scene.name() != currentlyLoadedScene_) return;
  if (_state == FadeState::FadedIn) return;
  setFadeState(FadeState::FadedIn);
  if (debugLog) engine::Log::info("[SceneFader] Scene loaded " + Essentials::StringHelper::quoted(scene.name()));
}

void SceneFader::giveUpWaiting() {
  engine::Log::error("[SceneFader] Scene " + Essentials::StringHelper::quoted(currentlyLoadedScene_) +
                         " did not report loaded; uncovering the screen again",
                     this);
  ++requestSerial_;
  setFadeState(FadeState::FadedIn);
}

void SceneFader::onLateFrame() {
  if (_state == FadeState::FadedOut && loadTimeout > 0.0f &&
      engine::Time::realtimeSinceStartupAsDouble() - fadedOutAt_ > loadTimeout)
    giveUpWaiting();
  if (!dirty) return;
  dirty = false;
  setChanged();
}

}  // namespace Vt::GameSDK
