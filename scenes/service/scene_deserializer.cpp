/*
 * Lets one level load run at a time and tells subscribers when it has finished. `loadScene` raises
 * a static flag and starts the loader, and `sceneDeserializionDone` lowers it and runs the waiting
 * actions once each. Code that subscribes after the load is called at once, until `onDisableEx`
 * resets the state. `SceneDeserializer_Morn` starts the load of the selected level when it is
 * enabled.
 */
#include "scenes/service/scene_deserializer.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "scenes/fader/scene_fader.h"
#include "scenes/serialization/vt_scene_references.h"

namespace Vt::GameSDK {
namespace {

struct Subscriber {
  std::function<void()> action;
  engine::Ref<engine::Object> owner;
  // An empty `owner` Ref could mean no owner or a destroyed one; this flag tells them apart, and
  // only the second case cancels the action.
  bool hasOwner = false;
  const void* key = nullptr;
};

struct Statics {
  bool isDuringDeserialization = false;
  bool deSerialized = false;
  std::vector<Subscriber> sceneDeserialized;
  std::optional<std::string> selectedLevel;
};
Statics& st() {
  static Statics s;
  return s;
}
const engine::StaticResetEntry resetEntry{"Vt.GameSDK.SceneDeserializer", [] { SceneDeserializer::resetStatics(); }};

}  // namespace

void SceneDeserializer::resetStatics() {
  st() = Statics{};
  // The level source is not part of `Statics`, so it needs its own reset.
  SceneDeserializer_Morn::selectedLevelSource = nullptr;
}

bool SceneDeserializer::isDuringDeserialization() { return st().isDuringDeserialization; }
bool SceneDeserializer::deSerialized() { return st().deSerialized; }
std::size_t SceneDeserializer::subscriberCount() { return st().sceneDeserialized.size(); }

Serializer::VtSceneLoader& SceneDeserializer::sceneLoader() {
  if (!_sceneLoader) _sceneLoader = Serializer::VtSceneLoader::makeDefault();
  return *_sceneLoader;
}

void SceneDeserializer::loadScene(const std::string& sceneName, std::function<void()> onError) {
  // The flag is static and so blocks loads through other instances too. A refused call only logs;
  // `onError` is not called for it.
  if (st().isDuringDeserialization) {
    engine::Log::error("[SceneDeserializer] Already deserializing scene", this);
    return;
  }
  st().isDuringDeserialization = true;
  engine::detach(sceneLoader().loadScene(sceneName, [sceneName] { sceneDeserializionDone(sceneName); },
                                         std::move(onError)),
                 this);
}

void SceneDeserializer::sceneDeserializionDone(const std::string& sceneName) {
  engine::Log::info("[SceneDeserializer] Scene " + sceneName + " loaded.");
  // The flags change before the actions run, so an action that subscribes again is served
  // immediately and not added to the list.
  st().deSerialized = true;
  st().isDuringDeserialization = false;
  // Taking the list out makes each subscription fire once and lets actions add or remove
  // subscribers without disturbing this loop.
  std::vector<Subscriber> subscribers = std::move(st().sceneDeserialized);
  st().sceneDeserialized.clear();
  for (Subscriber& s : subscribers) {
    if (s.hasOwner && !s.owner) continue;
    // Caught per subscriber, so one failing action does not keep the rest from running.
    try {
      if (s.action) s.action();
    } catch (const std::exception& e) {
      engine::Log::exception(e);
    }
  }
}

void SceneDeserializer::callOnSceneDeserialized(std::function<void()> action, const engine::Object* owner,
                                                const void* key) {
  // The owner serves as key when none is given, so subscribing twice with the same owner keeps
  // only the later action. Two different keys allow one owner two subscriptions. An empty action
  // just removes the earlier one.
  if (!key) key = owner;
  if (key) removeSceneDeserialized(key);
  if (!action) return;
  if (st().deSerialized) {
    action();
    return;
  }
  Subscriber s;
  s.action = std::move(action);
  s.hasOwner = owner != nullptr;
  if (owner) s.owner = engine::Ref<engine::Object>(const_cast<engine::Object*>(owner));
  s.key = key;
  st().sceneDeserialized.push_back(std::move(s));
}

void SceneDeserializer::removeSceneDeserialized(const void* key) {
  if (!key) return;
  std::erase_if(st().sceneDeserialized, [key](const Subscriber& s) { return s.key == key; });
}

void SceneDeserializer::onDisableEx() {
  Essentials::InitializationBehaviour<>::onDisableEx();
  st().deSerialized = false;
  st().isDuringDeserialization = false;
  // Subscriptions of destroyed owners would never run; drop them now.
  std::erase_if(st().sceneDeserialized, [](const Subscriber& s) { return s.hasOwner && !s.owner; });
}

void SceneDeserializer::onDestroyEx() {
  Essentials::InitializationBehaviour<>::onDestroyEx();
  Serializer::VtSceneReferences::clearCache();
}

std::optional<std::string>& SceneDeserializer_Morn::selectedLevel() { return st().selectedLevel; }

void SceneDeserializer_Morn::onEnableEx() {
  SceneDeserializer::onEnableEx();
  // A source that is set decides alone: if it returns nothing, the stored level is not tried.
  std::optional<std::string> level = selectedLevelSource ? selectedLevelSource() : selectedLevel();
  if (!level || level->empty()) {
    engine::Log::error("[SceneDeserializer_Morn] No level selected; back to " + std::string(kMainMenuScene), this);
    SceneFader::loadSceneOrDirect(kMainMenuScene);
    return;
  }
  loadScene(*level, [] { SceneFader::loadSceneOrDirect(kMainMenuScene); });
}

}  // namespace Vt::GameSDK
