// The component through which a scene reads its level scene file, and where the rest of the
// game learns that the file has been read (a one-shot event that late subscribers get at once).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "scenes/loading/vt_scene_loader.h"

namespace Vt::GameSDK {

class SceneDeserializer : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SceneDeserializer, "Vt.GameSDK.SceneDeserializer", Essentials::InitializationBehaviour<>)

 public:
  SceneDeserializer() = default;
  SceneDeserializer(const SceneDeserializer& o) : Essentials::InitializationBehaviour<>(o), _sceneLoader(o._sceneLoader) {}

  // The game's default loader when none is set.
  std::shared_ptr<Serializer::VtSceneLoader> _sceneLoader;
  Serializer::VtSceneLoader& sceneLoader();

  static bool isDuringDeserialization();
  static bool deSerialized();

  // Refused (logged, onError not called) while a read runs or after a failed one.
  void loadScene(const std::string& sceneName, std::function<void()> onError);

  // Runs the action once the current level file has been read: at once when it already has,
  // else at the next completed read. A subscription with the same key replaces the earlier
  // one (the owner is the key when none is given); one whose owner was destroyed is dropped
  // unheard, so a left level's components are never called.
  static void callOnSceneDeserialized(std::function<void()> action, const engine::Object* owner = nullptr,
                                      const void* key = nullptr);
  static void removeSceneDeserialized(const void* key);
  static std::size_t subscriberCount();

  static void resetStatics();

 protected:
  void onDisableEx() override;
  void onDestroyEx() override;

 private:
  static void sceneDeserializionDone(const std::string& sceneName);
};

// The level scene's reader: reads the selected level's file, and on an error leaves for the
// main menu through the fader.
class SceneDeserializer_Morn : public SceneDeserializer {
  ENGINE_TYPE(SceneDeserializer_Morn, "Vt.GameSDK.SceneDeserializer_Morn", SceneDeserializer)

 public:
  static constexpr const char* kMainMenuScene = "MainMenu";
  // The selected level's scene file name; the level flow replaces the source.
  static inline std::function<std::optional<std::string>()> selectedLevelSource;
  static std::optional<std::string>& selectedLevel();

 protected:
  void onEnableEx() override;
};

}  // namespace Vt::GameSDK
