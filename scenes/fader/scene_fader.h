// The one way the game changes engine scenes: announce the change, cover the screen over a
// short fade-out, load the scene in single mode, uncover when that scene reports loaded.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/async/async_operation.h"
#include "engine/async/event.h"
#include "engine/async/task.h"
#include "engine/scene/scene.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::GameSDK {

class SceneFader : public Essentials::SingletonInitializationBehaviour<SceneFader> {
  ENGINE_TYPE(SceneFader, "SceneFader", Essentials::SingletonInitializationBehaviour<SceneFader>)

 public:
  enum class FadeState : int32_t { FadedIn = 0, FadingOut = 1, FadedOut = 2 };

  static engine::Event<std::string> WillChangeScene;

  SceneFader() = default;
  SceneFader(const SceneFader& o)
      : Essentials::SingletonInitializationBehaviour<SceneFader>(o),
        debugLog(o.debugLog),
        fadeOutDuration(o.fadeOutDuration),
        loadTimeout(o.loadTimeout) {}
  ~SceneFader() override;

  bool debugLog = false;
  float fadeOutDuration = 0.2f;
  // Real seconds to wait for the loaded notification before the screen is uncovered again.
  float loadTimeout = 10.0f;

  float fadeTime() const { return _fadeTime; }
  void setFadeTime(float t);
  FadeState fadeState() const { return _state; }
  void setFadeState(FadeState s);
  float fadeValueNormalized() const;
  const std::string& currentlyLoadedScene() const { return currentlyLoadedScene_; }

  // Fire and forget.
  void loadScene(const std::string& sceneToLoad, bool async = false);
  engine::Task<void> loadSceneAsync(std::string sceneToLoad, bool async = false);

  // Through the fader when one exists, else straight to the engine (with a log line). A fader
  // still covering the screen for the change in progress is waited for (error paths run while
  // the new scene starts, before it reports loaded).
  static void loadSceneOrDirect(const std::string& sceneName);
  // The change is made as soon as the screen is clear again (within the load time-out).
  void loadSceneWhenClear(const std::string& sceneName);

  static void resetStatics();

 protected:
  void onEnableEx() override;
  void onDestroyEx() override;
  // The fade advances here, frame by frame, rather than in a suspended routine, so a fader
  // destroyed in the middle of a change leaves nothing behind.
  void onFrame() override;
  void onLateFrame() override;

 private:
  struct Request {
    Request(std::string s, bool a, std::int64_t f) : scene(std::move(s)), async(a), frame(f) {}
    std::string scene;
    bool async;
    std::int64_t frame;  // the fade time grows from the frame after the request on
    engine::TaskCompletionSource<void> done;
    std::shared_ptr<engine::AsyncOperation> op;
  };
  void sceneLoaded(engine::Scene scene);
  void giveUpWaiting();
  void requestLoad();

  std::optional<Request> request_;
  std::optional<std::pair<std::string, double>> whenClear_;  // scene, real-time deadline

  float _fadeTime = 0.0f;
  FadeState _state = FadeState::FadedIn;
  bool dirty = false;
  std::string currentlyLoadedScene_;
  engine::EventToken loadedToken_;
  double fadedOutAt_ = 0.0;
};

}  // namespace Vt::GameSDK
