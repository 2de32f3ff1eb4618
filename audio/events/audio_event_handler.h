// Incidental sounds by id for gameplay and UI code: the handler interface over the audio
// controller, the delegator turning the bridge builder's scene events into sounds of the
// same id, a sound played on enable, and a UI button that plays a sound when clicked (the
// sound of a binding's changes is BindingDataChangedSound).
#pragma once
#include <string>
#include <vector>

#include "engine/async/event.h"
#include "engine/base/math/vec3.h"
#include "engine/core/host_behaviour.h"
#include "framework/ui/buttons/vt_button.h"

namespace engine {
class Transform;
class SceneObject;
}

namespace Vt::GameSDK::Audio {

class IAudioEventHandler {
 public:
  virtual ~IAudioEventHandler() = default;
  virtual void Play(const std::string& id, engine::Transform* parent) = 0;
};

// The handler over the audio controller; the first one in the loaded scenes serves.
class AudioEventHandler_Sbx : public engine::HostBehaviour, public IAudioEventHandler {
  ENGINE_TYPE(AudioEventHandler_Sbx, "Vt.GameSDK.Audio.AudioEventHandler_Sbx", engine::HostBehaviour)

 public:
  AudioEventHandler_Sbx() = default;
  AudioEventHandler_Sbx(const AudioEventHandler_Sbx& o) : HostBehaviour(o) {}
  void Play(const std::string& id, engine::Transform* parent) override;
  // The handler on the object of that name; the first one for an empty name.
  static IAudioEventHandler* find(const std::string& name = {});
};

using SceneEventSignal = engine::Event<const std::string&, engine::Vec3, engine::SceneObject*>;

// Base of every listener of scene events: it collects the dispatchers on its own object.
class SceneEventListener_Base : public engine::HostBehaviour {
  ENGINE_TYPE(SceneEventListener_Base, "Vt.GameSDK.SceneEventListener_Base", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<SceneEventListener_Base>& t) { t.notAddable(); }
  SceneEventListener_Base() = default;
  SceneEventListener_Base(const SceneEventListener_Base& o) : HostBehaviour(o) {}
  virtual void HandleEvent(const std::string& eventId, engine::Vec3 position_WS, engine::SceneObject* parent) = 0;

 protected:
  void onStart() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void collect();
  struct Subscription {
    SceneEventSignal* signal;
    engine::EventToken token;
  };
  std::vector<SceneEventSignal*> sceneEventDispatchers_;
  std::vector<Subscription> subscriptions_;
  bool collected_ = false;
};

class AudioEventDelegator : public SceneEventListener_Base {
  ENGINE_TYPE(AudioEventDelegator, "Vt.GameSDK.Audio.AudioEventDelegator", SceneEventListener_Base)

 public:
  AudioEventDelegator() = default;
  AudioEventDelegator(const AudioEventDelegator& o)
      : SceneEventListener_Base(o), ignoreEvents(o.ignoreEvents), attachAsChild(o.attachAsChild) {}
  std::vector<std::string> ignoreEvents;
  bool attachAsChild = false;
  void HandleEvent(const std::string& eventId, engine::Vec3 position_WS, engine::SceneObject* parent) override;
};

class PlaySound : public engine::HostBehaviour {
  ENGINE_TYPE(PlaySound, "Vt.GameSDK.Audio.PlaySound", engine::HostBehaviour)

 public:
  PlaySound() = default;
  PlaySound(const PlaySound& o)
      : HostBehaviour(o), audioEventHandlerName(o.audioEventHandlerName), audioId(o.audioId), isParented(o.isParented),
        playOnEnable(o.playOnEnable) {}
  std::string audioEventHandlerName;
  std::string audioId;
  bool isParented = false;
  bool playOnEnable = true;
  void Play();

 protected:
  void onEnable() override;
};

class SoundButton : public Essentials::VtButton<> {
  ENGINE_TYPE(SoundButton, "Vt.GameSDK.Audio.SoundButton", Essentials::VtButton<>)

 public:
  SoundButton() = default;
  SoundButton(const SoundButton& o) : VtButton<>(o), audioEventHandlerName(o.audioEventHandlerName), audioId(o.audioId) {}
  std::string audioEventHandlerName;
  std::string audioId;

 protected:
  void onClicked() override;
};

}  // namespace Vt::GameSDK::Audio
