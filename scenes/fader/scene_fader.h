// The one way the game changes engine scenes: announce the change, cover the screen over a
// short fade-out, load the scene in single mode, uncover when that scene reports loaded.
#pragma once
#include <cstdint>
#include <string>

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

  static void resetStatics();

 protected:
  void onEnableEx() override;
  void onDestroyEx() override;
  void onLateFrame() override;

 private:
  void sceneLoaded(engine::Scene scene);
  void giveUpWaiting();

  float _fadeTime = 0.0f;
  FadeState _state = FadeState::FadedIn;
  bool dirty = false;
  std::string currentlyLoadedScene_;
  engine::EventToken loadedToken_;
  double fadedOutAt_ = 0.0;
  std::uint64_t requestSerial_ = 0;
};

}  // namespace Vt::GameSDK
