// Turns the published cursor into a snapped position and a selected element: active snappers
// are asked in descending priority, the first that snaps wins and its element is selected.
#pragma once
#include <string>
#include <vector>

#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "framework/states/state_manager.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/object_snapper.h"
#include "input/cursor/selectable_element_root_binding.h"

namespace Vt::GameSDK::Cursor {

class CursorPositionSnapper final : public Vt::Essentials::SingletonInitializationBehaviour<CursorPositionSnapper>,
                                    public IElementSelector {
  ENGINE_TYPE(CursorPositionSnapper, "Vt.GameSDK.Cursor.CursorPositionSnapper",
              Vt::Essentials::SingletonInitializationBehaviour<CursorPositionSnapper>)

 public:
  engine::Ref<engine::Camera> cursorCamera;
  // Lifts the cursor graphic off the plane, towards the side its normal faces.
  float zOffset = -0.03f;
  float selectionRadiusTouch_cm = 0.7f;
  float selectionRadiusPercentOfScreenWidth_Cursor = 0.015f;
  std::string selectedElementBindingName;
  bool Snapped = false;

  [[nodiscard]] bool Active() override { return true; }
  [[nodiscard]] std::uint32_t Priority() const override { return 0; }

  [[nodiscard]] engine::Vec3 SnappedCursorPosition_WS() const { return _snappedCursorPosition_WS; }
  [[nodiscard]] engine::Vec2 SnappedCursorPosition_SS() const;
  // Pixels: touch 0.7 cm, cursor 1.5 % of the screen width; at least 10.
  [[nodiscard]] float ElementSelectionRadius_SS() const;
  [[nodiscard]] static float DPI();
  [[nodiscard]] static float DPCM();

  // Re-runs snapping and selection for the current cursor.
  void UpdateElement();

  void RegisterObjectSnapper(IObjectSnapper* snapper);
  void UnRegisterObjectSnapper(IObjectSnapper* snapper);
  [[nodiscard]] const std::vector<IObjectSnapper*>& snappers() const { return snappers_; }
  [[nodiscard]] SelectableElementRootBinding* selectedElementBinding() const { return selectedElementBinding_.get(); }

  static void reflect(engine::TypeBuilder<CursorPositionSnapper>& t);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  engine::Vec3 _snappedCursorPosition_WS;
  std::vector<IObjectSnapper*> snappers_;
  engine::Ref<SelectableElementRootBinding> selectedElementBinding_;
  engine::Ref<CursorPosition> cursorPosition_;
  engine::EventToken cursorToken_;
};

// Base of snappers that live as components: registered with the cursor snapper while enabled.
class ACursorSnapper : public Vt::Essentials::InitializationBehaviour<>, public IObjectSnapper {
  ENGINE_TYPE(ACursorSnapper, "Vt.GameSDK.Cursor.ACursorSnapper", Vt::Essentials::InitializationBehaviour<>)

 public:
  std::int32_t _priority = 0;
  [[nodiscard]] std::int32_t Priority() const final { return _priority; }

  static void reflect(engine::TypeBuilder<ACursorSnapper>& t);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

  engine::Ref<Vt::Essentials::StateManager> stateManager;
  engine::Ref<CursorPositionSnapper> cursorPositionSnapper;
};

// Keeps its own object on the snapped cursor position (the cursor marker).
class CursorMover final : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CursorMover, "Vt.GameSDK.Cursor.CursorMover", Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<CursorMover>& t) { (void)t; }

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onServiceChanged() override;

 private:
  void follow();
  engine::Ref<CursorPositionSnapper> cursorPositionSnapper_;
};

}  // namespace Vt::GameSDK::Cursor
