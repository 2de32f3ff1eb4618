// Shows the cursor graphic (its children) only for the listed pointer types; by default for
// the mouse and the controller, not for touch, where the finger is the cursor.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "framework/ui/visibility/visibility.h"
#include "input/pointer/pointer_type_manager.h"

namespace Vt::GameSDK::Cursor {

class CursorEnabledVisibility final : public Vt::Essentials::Visibility<> {
  ENGINE_TYPE(CursorEnabledVisibility, "Vt.GameSDK.Cursor.CursorEnabledVisibility", Vt::Essentials::Visibility<>)

 public:
  using PointerType = PlayerInput::PointerTypeManager::PointerType;

  CursorEnabledVisibility() = default;
  CursorEnabledVisibility(const CursorEnabledVisibility& o) : Visibility<>(o), visibleOn(o.visibleOn) {}

  std::vector<PointerType> visibleOn{PointerType::CONTROLLER, PointerType::MOUSE};

  static void reflect(engine::TypeBuilder<CursorEnabledVisibility>& t) { (void)t; }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  engine::Ref<PlayerInput::PointerTypeManager> pointerTypeManager_;
};

}  // namespace Vt::GameSDK::Cursor
