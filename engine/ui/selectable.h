// Controls of the retained UI: Selectable (interactability, colour tint, navigation links),
// Button, Toggle with ToggleGroup and Slider.
#pragma once
#include <vector>

#include "engine/base/enum.h"
#include "engine/base/math/color.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/graphic.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class Graphic;
class Selectable;

// Off takes a control out of the directional search and stops a pointer press from selecting it.
// RowOnly answers left and right, ColumnOnly up and down, Auto all four directions, and Links
// follows only the references set in Navigation.
ENGINE_ENUM(NavigationMode, (Off, 0), (RowOnly, 1), (ColumnOnly, 2), (Auto, 3), (Links, 4))
ENGINE_ENUM(SelectionState, (Normal, 0), (Highlighted, 1), (Pressed, 2), (Selected, 3), (Disabled, 4))

struct Navigation {
  NavigationMode mode = NavigationMode::Auto;
  // Read in Links mode only.
  Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

// One colour for each SelectionState; applyTint() multiplies the chosen one by colorMultiplier and
// writes it to the target graphic's tint.
struct ColorTint {
  Color normal = Color::white();
  Color highlighted{0.9608f, 0.9608f, 0.9608f, 1};
  Color pressed{0.7843f, 0.7843f, 0.7843f, 1};
  Color selected{0.9608f, 0.9608f, 0.9608f, 1};
  Color disabled{0.7843f, 0.7843f, 0.7843f, 0.5f};
  float colorMultiplier = 1.0f;
};

// Base of the controls. Event handlers set the private flags, state() reduces them to one value by
// priority, and applyTint() shows it. While enabled, an object is in the list behind all(), which
// navigation and ToggleGroup search. A derived class that overrides a base handler, onEnable or
// onDisable has to call the base version, or the list, flags and tint fall out of step.
class Selectable : public HostBehaviour,
                   public UiPointerEnterHandler,
                   public UiPointerExitHandler,
                   public UiPointerDownHandler,
                   public UiPointerUpHandler,
                   public UiSelectHandler,
                   public UiDeselectHandler,
                   public UiMoveHandler {
  ENGINE_TYPE(Selectable, "Engine.UI.Selectable", HostBehaviour)

 public:
  static void reflect(TypeBuilder<Selectable>& t);

 public:
  Selectable() = default;
  Selectable(const Selectable& o);

  // The control's own flag alone; isInteractable() also asks the canvas groups.
  bool interactable() const { return interactable_; }
  void setInteractable(bool v);
  // Own flag, and every canvas group above allows it (up to one that ignores parents).
  bool isInteractable() const;

  Navigation navigation;
  ColorTint colors;
  bool tintTransition = true;
  // Filled with the object's own Graphic on enable when unset.
  Ref<Graphic> targetGraphic;

  SelectionState state() const;
  // The selectable reached from here in `direction` (screen space), or null.
  Selectable* findSelectable(Vec2 direction) const;
  Selectable* findSelectableOnUp() const;
  Selectable* findSelectableOnDown() const;
  Selectable* findSelectableOnLeft() const;
  Selectable* findSelectableOnRight() const;
  // Makes this the event system's selection.
  void select();

  // Every active and enabled selectable, in enable order.
  static const std::vector<Selectable*>& all();

  UiEvent<> selected;    // onSelect
  UiEvent<> deselected;  // onDeselect

  void onPointerEnter(PointerData& e) override;
  void onPointerExit(PointerData& e) override;
  void onPointerDown(PointerData& e) override;
  void onPointerUp(PointerData& e) override;
  void onSelect(BaseEventData& e) override;
  void onDeselect(BaseEventData& e) override;
  void onMove(AxisEventData& e) override;

  bool isHovered() const { return hovered_; }
  bool isPressed() const { return pressed_; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void applyTint();

 private:
  bool interactable_ = true;
  bool hovered_ = false;
  bool pressed_ = false;
  // Follows onSelect and onDeselect; the selection itself is held by the event system.
  bool hasSelection_ = false;
};

// Raises clicked on a left click or a submit, both through press(); a disabled or non-interactable
// button stays silent.
class Button : public Selectable, public UiPointerClickHandler, public UiSubmitHandler {
  ENGINE_TYPE(Button, "Engine.UI.Button", Selectable)

 public:
  static void reflect(TypeBuilder<Button>& t) { (void)t; }

 public:
  Button() = default;
  // Leaves clicked out, so a copy starts without the source's listeners.
  Button(const Button& o) : Selectable(o) {}
  UiEvent<> clicked;
  void onPointerClick(PointerData& e) override;
  void onSubmit(BaseEventData& e) override;
  // A click as from the pointer (ignored while not interactable).
  void press();
};

class Toggle;

// Holds no list of its own: membership is each toggle's `group` reference, looked up among the
// enabled selectables.
class ToggleGroup : public HostBehaviour {
  ENGINE_TYPE(ToggleGroup, "Engine.UI.ToggleGroup", HostBehaviour)

 public:
  static void reflect(TypeBuilder<ToggleGroup>& t);

 public:
  // While false, a click or submit cannot switch a lit toggle off; a direct setIsOn(false) still
  // can.
  bool allowSwitchOff = false;
  // Switches every other member off.
  void notifyToggleOn(Toggle& on);
  bool anyTogglesOn() const;
  std::vector<Toggle*> members() const;
};

// An on/off control. Clicks and submits go through flip(), which applies the interactability and
// group rules before calling setIsOn(). Code may call setIsOn() directly, which skips those
// checks.
class Toggle : public Selectable, public UiPointerClickHandler, public UiSubmitHandler {
  ENGINE_TYPE(Toggle, "Engine.UI.Toggle", Selectable)

 public:
  static void reflect(TypeBuilder<Toggle>& t);

 public:
  Toggle() = default;
  Toggle(const Toggle& o) : Selectable(o), group(o.group), graphic(o.graphic), on_(o.on_) {}

  bool isOn() const { return on_; }
  // Raises valueChanged when the value changes and notify is set.
  void setIsOn(bool on, bool notify = true);
  Ref<ToggleGroup> group;
  Ref<Graphic> graphic;  // shown while on
  UiEvent<bool> valueChanged;

  void onPointerClick(PointerData& e) override;
  void onSubmit(BaseEventData& e) override;

 private:
  void flip();
  bool on_ = false;
};

ENGINE_ENUM(SliderDirection, (LeftToRight, 0), (RightToLeft, 1), (BottomToTop, 2), (TopToBottom, 3))

class Slider : public Selectable, public UiDragHandler, public UiInitializePotentialDragHandler {
  ENGINE_TYPE(Slider, "Engine.UI.Slider", Selectable)

 public:
  static void reflect(TypeBuilder<Slider>& t);

 public:
  Slider() = default;
  Slider(const Slider& o)
      : Selectable(o), fillRect(o.fillRect), handleRect(o.handleRect), direction(o.direction), minValue_(o.minValue_),
        maxValue_(o.maxValue_), integerSteps_(o.integerSteps_), value_(o.value_) {}

  // Both rectangles may stay unset; updateVisuals() moves only their anchors, and only on the
  // slider's axis.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  // Assigning this moves nothing by itself; the next setValue() redraws the fill and handle.
  SliderDirection direction = SliderDirection::LeftToRight;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void setRange(float minValue, float maxValue);
  bool integerSteps() const { return integerSteps_; }
  void setIntegerSteps(bool v);
  float value() const { return value_; }
  // Clamped (and rounded with integer steps); valueChanged when it changes and notify is set.
  void setValue(float v, bool notify = true);
  float normalizedValue() const;
  void setNormalizedValue(float t);
  UiEvent<float> valueChanged;

  void onPointerDown(PointerData& e) override;
  void onDrag(PointerData& e) override;
  void onInitializePotentialDrag(PointerData& e) override;

 private:
  void fromPointer(Vec2 screen);
  void updateVisuals();
  // setRange() keeps minValue_ <= maxValue_, which the clamping in setValue() relies on.
  float minValue_ = 0, maxValue_ = 1;
  bool integerSteps_ = false;
  float value_ = 0;
};

}  // namespace engine::ui
