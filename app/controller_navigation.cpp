/*
 * Wires controller and keyboard navigation into scenes by giving controls a remap component,
 * adding focus entries and drawing a highlight frame. The parts meet by name: controls name the
 * navigator and the focus entries they belong to, while the navigator and the frame's positioner
 * name the shared selection. A late-frame component then shows or hides the frame according to
 * that selection and the input last used.
 */
#include "app/controller_navigation.h"

#include "app/scene_ui.h"
#include "core/debug/cheat_menu/cheat_gui_hotkey.h"
#include "engine/core/rect_transform.h"
#include "engine/core/type_registry.h"
#include "engine/input/input_devices.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/template_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "input/focus/input_focus_stack.h"
#include "input/glyphs/controller_shortcut_visibility.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "input/selectables/remap_selectables_navigator_generic.h"
#include "input/selectables/selected_remap_selectable_position.h"

namespace app {

namespace Remap = Vt::GameSDK::PlayerInput::Remap;

namespace {
constexpr engine::Color kHighlight{1.0f, 0.78f, 0.12f, 1};

// Makes one side of the frame. The pivot is the middle of the anchors, so the bar stays against
// its edge: "Top" gets pivot (0.5, 1) and grows downwards from the frame's top. On the stretched
// axis the size is added to the frame's length, so 8 means 4 pixels beyond each end.
engine::ui::Image& bar(engine::SceneBuilder& b, engine::SceneObject& parent, const char* name, engine::Vec2 anchorMin,
                       engine::Vec2 anchorMax, engine::Vec2 size) {
  engine::SceneObject& o = b.create(name, &parent.transform());
  engine::RectTransform& rt = o.addRectTransform();
  rt.setAnchorMin(anchorMin);
  rt.setAnchorMax(anchorMax);
  rt.setPivot({(anchorMin.x + anchorMax.x) * 0.5f, (anchorMin.y + anchorMax.y) * 0.5f});
  rt.setSizeDelta(size);
  auto& img = o.addComponent<engine::ui::Image>();
  img.color = kHighlight;
  // The frame lies over the selected control and must not take its clicks.
  img.pointerTarget = false;
  return img;
}
}  // namespace

void addControllerNavigation(engine::SceneBuilder& b, const SceneFrame& f, std::vector<std::string> focusNames) {
  auto& nav = b.create("ControllerNavigation", &f.root->transform());
  // The debug menu lists the navigator's registered controls.
  nav.setTag(Vt::Essentials::CheatGui::CheatGuiHotkey::kCheatableTag);
  auto& selection = nav.addComponent<Remap::RemapSelectableRootBinding>();
  // The navigator and the positioner below refer to this binding by the same name, so the three
  // have to change together.
  selection.setInjectName(kControllerSelection);
  auto& navigator = nav.addComponent<Remap::RemapSelectablesNavigator_Generic>();
  navigator.setInjectName(kNavigatorName);
  // The focus entries are given by name in the next line, in place of an injected one.
  navigator.useInjectedInputFocusStack = false;
  navigator.inputFocusStacksNames = std::move(focusNames);
  navigator.selectedRemapSelectableBindingName = kControllerSelection;

  // The frame lies over every canvas of the scene.
  auto& overlay = b.create("ControllerHighlight", &f.root->transform());
  overlay.addRectTransform();
  auto& canvas = overlay.addComponent<engine::ui::Canvas>();
  canvas.sortingOrder = 900;
  auto& frame = b.create("Frame", &overlay.transform());
  engine::RectTransform& rt = frame.addRectTransform();
  // Both anchors in the lower left corner: the frame does not stretch with the overlay, and its
  // position and size are free for the positioner to set.
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({0, 0});
  const float w = 4.0f;
  bar(b, frame, "Top", {0, 1}, {1, 1}, {8, w});
  bar(b, frame, "Bottom", {0, 0}, {1, 0}, {8, w});
  bar(b, frame, "Left", {0, 0}, {0, 1}, {w, 8});
  bar(b, frame, "Right", {1, 0}, {1, 1}, {w, 8});
  auto& position = overlay.addComponent<Remap::SelectedRemapSelectablePosition>();
  position.rt = &rt;
  position.canvas = &canvas;
  position.selectionName = kControllerSelection;
  // Fitted to the control, a little larger than it.
  position.minViewportSize = {0.02f, 0.02f};
  position.maxViewportSize = {0.6f, 0.5f};
  // Sits on the overlay and not on the frame: it switches the frame off, and on an inactive object
  // it would get no more frames to switch it on again.
  auto& shown = overlay.addComponent<NavigationHighlightVisibility>();
  shown.frame = &frame;
  shown.selection = &selection;
  frame.setActive(false);
}

engine::SceneObject& addFocus(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                              const std::string& category) {
  auto& o = b.create(name + "Focus", &parent.transform());
  auto& focus = o.addComponent<Remap::InputFocusStack>();
  // Controls and navigators refer to this entry by exactly this name in their lists of focus
  // names. The object itself is called, for example, "MenuFocus" for "Menu".
  focus._focuserName = name;
  focus.setRemapControllerMap(category);
  return o;
}

Remap::RemapButton& navigable(engine::SceneBuilder& b, engine::SceneObject& button, std::vector<std::string> focusNames,
                              const std::string& shortcut) {
  auto* remap = button.getComponent<Remap::RemapButton>();
  // An existing component is set up anew instead of doubled, so this also works on a button that
  // makeControlsNavigable has already walked.
  if (remap == nullptr) remap = &button.addComponent<Remap::RemapButton>();
  remap->useInjectedInputFocusStack = false;
  remap->inputFocusStacksNames = std::move(focusNames);
  remap->selectablesNavigatorName = kNavigatorName;
  remap->highlightFitsControl = true;
  // Without a shortcut the button is reached by navigation alone; with one, both ways work.
  remap->_handling = shortcut.empty() ? Remap::RemapSelectable::HandlingEnum::Navigateable
                                      : Remap::RemapSelectable::HandlingEnum::Both;
  remap->_action = shortcut;
  if (!shortcut.empty()) {
    // The glyph sits at the button's left edge, shown only while the controller is in use.
    auto& hint = b.create("ShortcutHint", &button.transform());
    engine::RectTransform& hr = hint.addRectTransform();
    hr.setAnchorMin({0, 0.5f});
    hr.setAnchorMax({0, 0.5f});
    hr.setAnchoredPosition({4, 0});
    hr.setSizeDelta({34, 34});
    // The visibility sits on the hint and the picture on a child, which starts inactive, so no
    // glyph appears before it is called for.
    hint.addComponent<Remap::ControllerShortcutVisibility>().remapSelectable = remap;
    auto& glyph = b.create("Glyph", &hint.transform());
    engine::RectTransform& gr = glyph.addRectTransform();
    gr.setAnchorMin({0, 0});
    gr.setAnchorMax({1, 1});
    gr.setSizeDelta({0, 0});
    glyph.addComponent<engine::ui::Image>().pointerTarget = false;
    glyph.addComponent<Remap::SetControllerButtonSprite>().selectable = remap;
    glyph.setActive(false);
  }
  return *remap;
}

namespace {
void makeNavigable(engine::SceneObject& root, const std::vector<std::string>& focusNames) {
  // The argument includes inactive objects, so controls in closed panels are found too.
  for (engine::ui::Selectable* control : root.getComponentsInChildren<engine::ui::Selectable>(true)) {
    engine::SceneObject& o = control->sceneObject();
    // Keeps what navigable() has set, such as a shortcut, and makes a second walk over the same
    // controls add nothing.
    if (o.getComponent<Remap::RemapSelectable>() != nullptr) continue;
    Remap::RemapSelectable* remap = nullptr;
    if (dynamic_cast<engine::ui::Button*>(control) != nullptr) {
      remap = &o.addComponent<Remap::RemapButton>();
    } else if (dynamic_cast<engine::ui::Toggle*>(control) != nullptr) {
      remap = &o.addComponent<Remap::RemapToggle>();
    } else if (dynamic_cast<engine::ui::Dropdown*>(control) != nullptr) {
      remap = &o.addComponent<Remap::RemapDropdown>();
    } else if (dynamic_cast<engine::ui::Slider*>(control) != nullptr) {
      auto& slider = o.addComponent<Remap::RemapSlider>();
      // Left and Right already move it; the axis the same keys drive would double the rate.
      slider.remapAxisAction.clear();
      remap = &slider;
    }
    // Other kinds of selectable have no matching remap component and are left out.
    if (remap == nullptr) continue;
    remap->useInjectedInputFocusStack = false;
    remap->inputFocusStacksNames = focusNames;
    remap->selectablesNavigatorName = kNavigatorName;
    remap->highlightFitsControl = true;
    remap->_handling = Remap::RemapSelectable::HandlingEnum::Navigateable;
  }
}
}  // namespace

void makeControlsNavigable(engine::SceneBuilder& b, engine::SceneObject& root, const std::vector<std::string>& focusNames) {
  (void)b;  // no shortcut glyphs here
  makeNavigable(root, focusNames);
}

void makeOptionRowsNavigable(engine::TemplateRegistry& templates) {
  // Goes by template name, so a new options row has to be listed here to be reachable by
  // controller.
  for (const char* row : {"OptionRow_Language", "OptionRow_MusicVolume", "OptionRow_EffectsVolume",
                          "OptionRow_VoiceVolume", "OptionRow_CursorSensitivity", "OptionRow_PanSensitivity",
                          "OptionRow_ZoomSensitivity", "OptionRow_FrameRate", "OptionRow_AntiAliasing",
                          "OptionRow_Shadows", "OptionRow_Resolution", "OptionRow_ScreenMode"})
    templates.extend(row, [](engine::SceneObject& root) { makeNavigable(root, {kFocusOptions}); });
}

void addBackButton(engine::SceneBuilder& b, const SceneFrame& f,
                   std::vector<Remap::AndroidBackButtonHandling::AndroidBackButtonCondition> entries) {
  // The handler gets an object of its own below the scene's root, apart from the canvas's screens.
  auto& back = b.create("BackButton", &f.root->transform()).addComponent<Remap::AndroidBackButtonHandling>();
  back.backButtonHandlers = std::move(entries);
}

void NavigationHighlightVisibility::onLateFrame() {
  engine::SceneObject* o = frame.get();
  if (o == nullptr) return;
  // Runs before the selection is looked at, so the input in use is followed even while nothing is
  // selected.
  shown_.update();
  const Remap::RemapSelectableRootBinding* binding = selection.get();
  const bool selected = binding != nullptr && binding->isBound();
  const bool show = selected && shown_.shown();
  // Switches only on a change, so the frame's object is not set again every frame.
  if (o->activeSelf() != show) o->setActive(show);
}

void registerControllerNavigationTypes(engine::TypeRegistry& types) { types.add<NavigationHighlightVisibility>(); }

}  // namespace app
