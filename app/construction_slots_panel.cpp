/*
 * Builds the panel of saved constructions and the button that opens and closes it. The outer
 * object follows the layer state, and a holder below it carries the button and the panel, so that
 * hiding the screen and closing the panel do not interfere. Each row holds its slot number in one
 * binding and leaves saving, loading and the checks on them to widgets from the construction
 * library. The toggle depends on this nesting, since it climbs from the panel to the outer object
 * to bring it to the front.
 */
#include "app/construction_slots_panel.h"

#include <string>

#include "app/level_hud.h"
#include "app/scene_ui.h"
#include "core/ui_texts/ui_text_localized.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "framework/bindings/root_bindings.h"
#include "framework/ui/visibility/state_visibility.h"
#include "scenes/constructions/construction_widgets.h"

namespace app {

namespace C = Vt::GameSDK::SceneConstruction;
using Vt::Essentials::LayerState;

namespace {

constexpr const char* kIngame = "Ingame";
constexpr const char* kBuild = "BuildMode";
constexpr float kPanelWidth = 400.0f;
constexpr float kRowHeight = 46.0f;

// Pins an object to its parent's top left corner, reusing a rect transform if there is one.
// Offsets below the corner are negative in y.
engine::RectTransform& topLeft(engine::SceneObject& o, engine::Vec2 fromCorner, engine::Vec2 size) {
  engine::RectTransform& rt = o.rectTransform() ? *o.rectTransform() : o.addRectTransform();
  rt.setAnchorMin({0, 1});
  rt.setAnchorMax({0, 1});
  rt.setPivot({0, 1});
  rt.setAnchoredPosition(fromCorner);
  rt.setSizeDelta(size);
  return rt;
}

// The button is made with an empty text, and the localised text component on its "Caption" child
// supplies the words by key. Without such a child the button is still returned, just uncaptioned.
engine::SceneObject& localizedButton(engine::SceneBuilder& b, engine::SceneObject& parent, const char* name,
                                     const char* key, engine::Vec2 pos, engine::Vec2 size, engine::Color color) {
  engine::SceneObject& o = button(b, parent, name, "", pos, color);
  place(o, pos, size);
  if (engine::Transform* caption = o.transform().find("Caption")) {
    place(caption->sceneObject(), {0, 0}, size);
    if (auto* t = caption->sceneObject().getComponent<engine::ui::Text>()) t->fontSize = 15;
    caption->sceneObject().addComponent<Vt::Essentials::UIText_Localized<>>().key = key;
  }
  return o;
}

}  // namespace

void ConstructionSlotsToggle::onClicked() {
  if (engine::SceneObject* p = panel.get()) {
    p->setActive(!p->activeSelf());
    // Open, it lies over the rest of the build screen's HUD (the finish screen never shows
    // while building).
    if (p->activeSelf())
      if (engine::Transform* holder = p->transform().parent())
        if (engine::Transform* shown = holder->parent()) shown->setAsLastSibling();
  }
  // So the button does not stay selected after the click.
  if (engine::ui::EventSystem* events = engine::ui::EventSystem::current()) events->setSelected(nullptr);
}

void registerConstructionSlotsTypes(engine::TypeRegistry& types) { types.add<ConstructionSlotsToggle>(); }

void buildConstructionSlotsPanel(engine::SceneBuilder& b, const SceneFrame& f) {
  const std::vector<LayerState> building{LayerState(kIngame, kBuild)};
  auto& shown = b.create("ConstructionSlots", &f.canvas->transform());
  engine::RectTransform& all = shown.addRectTransform();
  all.setAnchorMin({0, 0});
  all.setAnchorMax({1, 1});
  all.setSizeDelta({0, 0});
  shown.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = std::string(kIngame) + ":" + kBuild;
  // The visibility switches its children; the panel's own open state lives one level down.
  auto& holder = b.create("SlotsHolder", &shown.transform());
  engine::RectTransform& h = holder.addRectTransform();
  h.setAnchorMin({0, 0});
  h.setAnchorMax({1, 1});
  h.setSizeDelta({0, 0});

  // The position given here is provisional; topLeft() below replaces the anchors, pivot and
  // offset.
  auto& toggle = localizedButton(b, holder, "SavedBridges", "LC_BUILD_MENU_SAVED_BRIDGES", {0, 0}, {200, 36},
                                 kButtonQuiet);
  // Below the level's top bar, clear of the level's name at its left end.
  constexpr float kBelowBar = kTopBarHeight + 8;
  topLeft(toggle, {10, -kBelowBar}, {200, 36});

  // Room for the three slots and the clear row: (3 + 1) * (46 + 6) + 10 = 218 pixels.
  const float panelHeight = (kConstructionSlots + 1) * (kRowHeight + 6) + 10;
  auto& panel = b.create("SlotsPanel", &holder.transform());
  // The extra 42 is the button's height of 36 and a gap of 6.
  topLeft(panel, {10, -(kBelowBar + 42)}, {kPanelWidth, panelHeight});
  auto& back = panel.addComponent<engine::ui::Image>();
  back.color = kPaper;
  // Starts closed. The toggle sits on the button outside the panel, so it can still be clicked
  // while the panel is inactive.
  panel.setActive(false);
  toggle.addComponent<ConstructionSlotsToggle>().panel = &panel;

  for (int slot = 1; slot <= kConstructionSlots; ++slot) {
    // Measured from the panel's middle: 109 - 8 - 23 = 78 for slot 1, then 52 less for each
    // further slot, so 26 and -26.
    const float y = panelHeight * 0.5f - 8 - kRowHeight * 0.5f - static_cast<float>(slot - 1) * (kRowHeight + 6);
    auto& row = b.create("Slot" + std::to_string(slot), &panel.transform());
    place(row, {0, y}, {kPanelWidth - 16, kRowHeight});
    // The caption and both buttons below are not given the number themselves; this binding on
    // their row is where it is kept. Slots count from 1.
    row.addComponent<Vt::Essentials::IntRootBinding>().set(slot);
    // The caption's centre is -200 + 12 + 80 = -108, so it covers -188 to -28. Save then covers -6
    // to 90 and Load 94 to 190, inside a row that ends at 192.
    auto& caption = label(b, row, "Caption", "", {-kPanelWidth * 0.5f + 12 + 80, 0}, {160, kRowHeight}, 14);
    caption.alignment = engine::TextAnchor::MiddleLeft;
    caption.sceneObject().addComponent<C::UIText_LevelConstruction_Token>().key = "LC_BUILD_MENU_SLOT";

    auto& save = localizedButton(b, row, "SaveSlot", "LC_BUILD_MENU_SAVE", {42, 0}, {96, 38}, kButton);
    save.addComponent<C::SaveLevelConstructionButton>();
    auto& saveAllowed = save.addComponent<C::ConstructionInLevelInteractable>();
    // Saving is tied to the build state and also to a simulation that has not started.
    saveAllowed.allowedLayerStates = building;
    saveAllowed.onlyWhenSimulationNotStarted = true;

    auto& load = localizedButton(b, row, "LoadSlot", "LC_BUILD_MENU_LOAD", {142, 0}, {96, 38}, kButton);
    load.addComponent<C::LoadLevelConstructionButton>();
    // Load carries two separate conditions: a construction saved in the slot, and the layer state
    // given below.
    load.addComponent<C::HasLevelConstructionSavedInteractable>();
    load.addComponent<C::LoadConstructionInteractable>().loadAllowedLayerStates = {{LayerState(kIngame, kBuild), true}};
  }

  // Clearing is offered while there is a bridge to clear.
  const float clearY = panelHeight * 0.5f - 8 - kRowHeight * 0.5f - kConstructionSlots * (kRowHeight + 6);
  auto& clearShown = b.create("ClearShown", &panel.transform());
  place(clearShown, {0, clearY}, {kPanelWidth - 16, kRowHeight});
  // Placed on a wrapper so that the button, as its child, can be hidden while the wrapper stays
  // active.
  clearShown.addComponent<C::SceneConstructionDataAvailableVisibility>();
  auto& clear = localizedButton(b, clearShown, "ClearBridge", "LC_BUILD_MENU_CLEAR", {0, 0}, {200, 38}, kButtonQuiet);
  clear.addComponent<C::ClearConstructionButton>();
}

}  // namespace app
