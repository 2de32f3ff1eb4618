// Moves the shared controller selection between the selectables registered with it: first
// along the UI's own navigation links, then by a search on the screen along the pushed
// direction; "Submit" performs the selection. With nothing selected it adopts the UI event
// system's selection or picks a first selectable by priority and position. A press made while
// the selection was not shown (the mouse or a finger was used last) only shows it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cheats/cheat_gui_cursor.h"
#include "engine/actions/action_event.h"
#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "input/focus/input_focus_stack.h"
#include "input/selectables/navigation_shown.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "input/selectables/remap_selectables_navigator.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace Vt::GameSDK::PlayerInput::Remap {

class RemapSelectablesNavigator_Generic : public InputFocusStackChecker, public IRemapSelectablesNavigator {
  ENGINE_TYPE(RemapSelectablesNavigator_Generic, "Vt.GameSDK.PlayerInput.Remap.RemapSelectablesNavigator_Generic",
              InputFocusStackChecker)

 public:
  static void reflect(engine::TypeBuilder<RemapSelectablesNavigator_Generic>& t);

  enum class Direction : int32_t { Left = 0, Up = 1, Right = 2, Down = 3 };

  struct ScreenPosSelectable {
    engine::Ref<RemapSelectable> selectable;
    RemapSelectablesNavigator_Generic* navigator = nullptr;
    engine::EventToken performedToken;
    [[nodiscard]] engine::Vec2 ScreenPos() const;
  };

  RemapSelectablesNavigator_Generic() = default;
  RemapSelectablesNavigator_Generic(const RemapSelectablesNavigator_Generic& o)
      : InputFocusStackChecker(o),
        eventSystemNavigation(o.eventSystemNavigation),
        screenSpaceNavigation(o.screenSpaceNavigation),
        autoSearchSelectable(o.autoSearchSelectable),
        eventSystemSelectPriority(o.eventSystemSelectPriority),
        submitAction(o.submitAction),
        digitalUpAction(o.digitalUpAction),
        digitalDownAction(o.digitalDownAction),
        digitalLeftAction(o.digitalLeftAction),
        digitalRightAction(o.digitalRightAction),
        analogHorizontalAction(o.analogHorizontalAction),
        analogVerticalAction(o.analogVerticalAction),
        lookupCameraTag(o.lookupCameraTag),
        selectedRemapSelectableBindingName(o.selectedRemapSelectableBindingName) {}

  bool eventSystemNavigation = true;
  bool screenSpaceNavigation = true;
  bool autoSearchSelectable = true;
  // Among active navigators the highest keeps its selection in the UI event system; -1: never.
  int32_t eventSystemSelectPriority = 0;
  std::string submitAction = "Submit";
  std::string digitalUpAction = "Up";
  std::string digitalDownAction = "Down";
  std::string digitalLeftAction = "Left";
  std::string digitalRightAction = "Right";
  std::string analogHorizontalAction = "Horizontal";
  std::string analogVerticalAction = "Vertical";
  std::string lookupCameraTag = "GUICamera";
  std::string selectedRemapSelectableBindingName = "SelectedRemapSelectable";
  bool showSelectables = false;

  [[nodiscard]] RemapSelectable* SelectedSelectable() const override;
  void Register(RemapSelectable& selectable) override;
  void Unregister(RemapSelectable& selectable) override;

  // The camera that renders the UI (none when the scene has no camera: overlay UI needs none).
  [[nodiscard]] engine::Camera* Camera();
  // The screen point of a world point of `owner`'s UI: overlay canvases are in screen pixels.
  [[nodiscard]] engine::Vec2 toScreen(engine::Vec3 world, const engine::SceneObject& owner);
  [[nodiscard]] const std::vector<ScreenPosSelectable>& registered() const { return registeredSelectables; }

  // Tests and the input pass feed the same sums as the action handlers.
  void addNavigationInput(engine::Vec2 d, bool digital);
  // One move from the current selection; true when it moved.
  bool TryNavigate(engine::Vec2 input);
  void ChooseFirstSelection();

  Essentials::CheatGui::Cursor DrawRegisteredSelectables(Essentials::CheatGui::Cursor cursor);

  static int32_t currentHighestEventSystemSelectionPriority();
  static void resetStatics();

 protected:
  engine::Routine awakeEx() override;
  void Activate() override;
  void DeActivate() override;
  void onLateFrame() override;
  void onDestroyEx() override;

 private:
  RemapSelectable* TryNavigateEventSystem(Direction direction);
  bool ClosestIntersection(const engine::RectTransform& rt, const engine::SceneObject& owner, engine::Vec2 origin,
                           engine::Vec2 direction, engine::Vec2& point);
  [[nodiscard]] const ScreenPosSelectable* entryOf(const RemapSelectable* s) const;
  void lateStep();
  void submit();

  static inline int32_t highestPriority_ = 0;

  engine::Ref<engine::Camera> _camera;
  engine::actions::Player* player = nullptr;
  std::vector<ScreenPosSelectable> registeredSelectables;
  engine::Vec2 navigationInput;
  bool navigated = false;
  bool digitalNavigationInput = false;
  bool unhandeledInput = false;
  // As it was at the end of the last frame, before this frame's presses.
  NavigationShown shown_;
  RemapSelectableRootBinding* selectedRemapSelectableBinding = nullptr;
  std::array<engine::Vec3, 4> corners{};
  std::vector<const engine::ui::Selectable*> visited_;
  std::vector<engine::actions::ListenerToken> tokens_;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
