/*
 * Sends sound requests by id to AudioController through whichever handler find() returns at the
 * moment of the call. Scene events arrive by way of the listener base: onEnable gathers the
 * dispatchers on its own object and subscribes a lambda that calls the virtual HandleEvent, and
 * onDisable removes it again. The delegator, PlaySound and SoundButton stay silent when no handler
 * is found.
 */
#include "audio/events/audio_event_handler.h"

#include <algorithm>

#include "audio/sonbox/audio_controller.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/handlers/vidade_joint_handler.h"
#include "vidade/handlers/vidade_link_handler.h"
#include "vidade/mover/vidade_construction_element_mover.h"

namespace Vt::GameSDK::Audio {

using Sonbox::AudioController;

void AudioEventHandler_Sbx::Play(const std::string& id, engine::Transform* parent) {
  if (id.empty()) return;
  if (parent)
    AudioController::Play(id, parent, 1.0f, 0.0f, 0.0f);
  else
    AudioController::Play(id, 1.0f, 0.0f, 0.0f);
}

// A name that matches no object gives null; there is no fallback to the first handler.
IAudioEventHandler* AudioEventHandler_Sbx::find(const std::string& name) {
  if (name.empty()) return engine::findObjectOfType<AudioEventHandler_Sbx>();
  for (AudioEventHandler_Sbx* h : engine::findObjectsOfType<AudioEventHandler_Sbx>())
    if (h->sceneObject().name() == name) return h;
  return nullptr;
}

void SceneEventListener_Base::collect() {
  // Without this flag each new onEnable would add the same signals again, and one event would be
  // handled several times.
  if (collected_) return;
  collected_ = true;
  engine::SceneObject& o = sceneObject();
  for (auto* c : o.getComponents<VavaveReriRIZ::VidadeBuilder>()) sceneEventDispatchers_.push_back(&c->SceneEvent);
  for (auto* c : o.getComponents<VavaveReriRIZ::VidadeLinkHandler>()) sceneEventDispatchers_.push_back(&c->SceneEvent);
  for (auto* c : o.getComponents<VavaveReriRIZ::VidadeJointHandler>()) sceneEventDispatchers_.push_back(&c->SceneEvent);
  for (auto* c : o.getComponents<VavaveReriRIZ::VidadeConstructionElementMover>())
    sceneEventDispatchers_.push_back(&c->SceneEvent);
}

void SceneEventListener_Base::onStart() {
  // Dispatchers added after the listener are taken in once it starts.
  if (subscriptions_.empty()) {
    collect();
    onEnable();
  }
}

void SceneEventListener_Base::onEnable() {
  collect();
  // Subscriptions still in place are kept, so no dispatcher gets a second lambda.
  if (!subscriptions_.empty()) return;
  for (SceneEventSignal* s : sceneEventDispatchers_)
    subscriptions_.push_back({s, s->add([this](const std::string& id, engine::Vec3 p, engine::SceneObject* parent) {
                                HandleEvent(id, p, parent);
                              })});
}

// The lambdas capture this, so the tokens are handed back here. Clearing the list is what allows
// the next onEnable to subscribe again.
void SceneEventListener_Base::onDisable() {
  for (Subscription& s : subscriptions_) s.signal->remove(s.token);
  subscriptions_.clear();
}

void AudioEventDelegator::HandleEvent(const std::string& eventId, engine::Vec3, engine::SceneObject*) {
  // all_of is true for an empty range, so this drops empty ids as well as blank ones.
  if (std::all_of(eventId.begin(), eventId.end(), [](unsigned char c) { return std::isspace(c); })) return;
  if (std::find(ignoreEvents.begin(), ignoreEvents.end(), eventId) != ignoreEvents.end()) return;
  if (IAudioEventHandler* h = AudioEventHandler_Sbx::find()) h->Play(eventId, attachAsChild ? &transform() : nullptr);
}

void PlaySound::Play() {
  if (IAudioEventHandler* h = AudioEventHandler_Sbx::find(audioEventHandlerName)) h->Play(audioId, isParented ? &transform() : nullptr);
}

void PlaySound::onEnable() {
  if (playOnEnable) Play();
}

void SoundButton::onClicked() {
  if (IAudioEventHandler* h = AudioEventHandler_Sbx::find(audioEventHandlerName)) h->Play(audioId, nullptr);
}

}  // namespace Vt::GameSDK::Audio
