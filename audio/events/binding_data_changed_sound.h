// Plays a sound whenever a data binding changes (optionally not for its first value), e.g. a
// selection in the interface.
#pragma once
#include <string>

#include "framework/contracts/binding_interface.h"
#include "framework/lookup/typed_initialization_behaviour.h"

namespace Vt::GameSDK::Audio {

class BindingDataChangedSound : public Essentials::InitializationBehaviour<Essentials::IBinding> {
  ENGINE_TYPE(BindingDataChangedSound, "Vt.GameSDK.Audio.BindingDataChangedSound",
              Essentials::InitializationBehaviour<>)

 public:
  BindingDataChangedSound() = default;
  BindingDataChangedSound(const BindingDataChangedSound& o)
      : Essentials::InitializationBehaviour<Essentials::IBinding>(o), audioEventHandlerName(o.audioEventHandlerName),
        audioId(o.audioId), ignoreFirstTimeSet(o.ignoreFirstTimeSet) {
    sourceName = o.sourceName;
  }

  // Empty: the first handler.
  std::string audioEventHandlerName;
  std::string audioId;
  // Silent when the binding gets its first value.
  bool ignoreFirstTimeSet = false;

  void onDataChanged(bool wasBoundBefore);

 protected:
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  Essentials::IBinding* subscribed_ = nullptr;
};

}  // namespace Vt::GameSDK::Audio
