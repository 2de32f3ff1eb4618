/*
 * Keeps one subscription to the binding while enabled and plays audioId through the named handler
 * on a change.
 */
#include "audio/events/binding_data_changed_sound.h"

#include "audio/events/audio_event_handler.h"

namespace Vt::GameSDK::Audio {

void BindingDataChangedSound::onEnableEx() {
  InitializationBehaviour<Essentials::IBinding>::onEnableEx();
  if (!source || subscribed_) return;
  source->subscribeOnDataChanged(
      Essentials::OnBindingDataChanged::member<&BindingDataChangedSound::onDataChanged>(this));
  subscribed_ = source;
}

void BindingDataChangedSound::onDisableEx() {
  // Unsubscribes through the stored pointer, not source, so the binding that was subscribed to is
  // the one released even if source has changed since.
  if (subscribed_)
    subscribed_->unsubscribeOnDataChanged(
        Essentials::OnBindingDataChanged::member<&BindingDataChangedSound::onDataChanged>(this));
  subscribed_ = nullptr;
  InitializationBehaviour<Essentials::IBinding>::onDisableEx();
}

void BindingDataChangedSound::onDataChanged(bool wasBoundBefore) {
  // wasBoundBefore is false for the first value, so only that change can be muted.
  if (!wasBoundBefore && ignoreFirstTimeSet) return;
  if (IAudioEventHandler* h = AudioEventHandler_Sbx::find(audioEventHandlerName)) h->Play(audioId, nullptr);
}

}  // namespace Vt::GameSDK::Audio
