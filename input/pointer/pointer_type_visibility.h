// Shows its UI only while the pointer type is the one it is set to.
#pragma once
#include "engine/core/ref.h"
#include "framework/ui/visibility/visibility.h"
#include "input/pointer/pointer_type_manager.h"

namespace Vt::GameSDK::PlayerInput {

class PointerTypeVisibility : public Vt::Essentials::Visibility<> {
  ENGINE_TYPE(PointerTypeVisibility, "Vt.GameSDK.PlayerInput.PointerTypeVisibility", Visibility<>)

 public:
  static void reflect(engine::TypeBuilder<PointerTypeVisibility>& t);

  PointerTypeVisibility() = default;
  PointerTypeVisibility(const PointerTypeVisibility& o) : Visibility<>(o), pointerType(o.pointerType) {}

  PointerType pointerType = PointerType::TOUCH;
  engine::Ref<PointerTypeManager> pointerTypeManager;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
};

// The pen test: the Delete key held stands for a pen on the screen.
class DeviceInput : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(DeviceInput, "Vt.GameSDK.PlayerInput.DeviceInput", InitializationBehaviour<>)

 public:
  static bool IsUsingPen();
};

}  // namespace Vt::GameSDK::PlayerInput
