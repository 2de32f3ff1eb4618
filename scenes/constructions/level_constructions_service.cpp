/*
 * Builds the level's construction store and its auto-save once the two services they need are
 * there, then drives them from the component's life cycle. Enabling starts the auto-save and,
 * until "auto" has been loaded, asks to be called when the scene is deserialized. Destruction
 * undoes this in reverse.
 */
#include "scenes/constructions/level_constructions_service.h"

#include "engine/base/log.h"
#include "scenes/service/scene_deserializer.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::GameSDK::SceneConstruction {

namespace {

std::optional<std::string> readerLevel() {
  return SceneDeserializer_Morn::selectedLevelSource ? SceneDeserializer_Morn::selectedLevelSource()
                                                      : SceneDeserializer_Morn::selectedLevel();
}

}  // namespace

engine::Routine LevelConstructionsService::awakeEx() {
  co_yield WaitAll{Essentials::InitializationBehaviour<>::awakeEx(), getService(profile_), getService(scene_)};
  // Without both services nothing is created, which is why the other methods check autoSave_.
  if (!profile_ || !scene_) co_return;
  hander_ = std::make_unique<LevelConstructionsHander>(*profile_);
  // Read once at start-up; a later change of the selection does not reach the handler.
  hander_->setLevelIdentifier(selectedLevelIdentifier ? selectedLevelIdentifier() : readerLevel());
  autoSave_ = std::make_unique<LevelConstructionsAutoSave>(*hander_, scene_->handler());
}

void LevelConstructionsService::onEnableEx() {
  if (!autoSave_) return;
  autoSave_->enable();
  if (!autoSave_->autosaveLoaded()) SceneDeserializer::callOnSceneDeserialized([this] { loadAuto(); }, this);
}

void LevelConstructionsService::onDisableEx() {
  if (autoSave_) autoSave_->disable();
}

void LevelConstructionsService::onDestroyEx() {
  // The callback captures this, so it has to be removed before the object goes.
  SceneDeserializer::removeSceneDeserialized(static_cast<const engine::Object*>(this));
  // The auto-save holds a reference to the handler and must be destroyed first.
  autoSave_.reset();
  hander_.reset();
  Essentials::InitializationBehaviour<>::onDestroyEx();
}

void LevelConstructionsService::loadAuto() {
  // Enabling again before the scene is read can queue a second call. A repeated load would replace
  // what the player has built since.
  if (!autoSave_ || autoSave_->autosaveLoaded()) return;
  autoSave_->onSceneDeserialized();
  engine::Log::info("[LevelConstructionsAutoSave] \"auto\" of " + hander_->levelIdentifier().value_or("<no level>") +
                        " loaded: " + std::to_string(VavaveReriRIZ::VidadeLinkComponent::linksRegistry().elements.size()) +
                        " links",
                    this);
}

}  // namespace Vt::GameSDK::SceneConstruction
