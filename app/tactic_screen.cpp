/*
 * Builds the tactic screen's object tree in code and defines the components that keep it current:
 * the placing of list copies, the texts that follow the selection, and the clearing of that
 * selection after a stop. The parts are joined by binding names: buildSelection creates the shared
 * bindings for the selected waypoint, slot, aim and trajectory, and the widgets, preview line and
 * aim handle name them as their sources. List entries are built once as inactive templates, whose
 * addresses go to the list creators, and TacticRowLayout places the active copies in every late
 * frame. buildSelection has to run before TacticSelectionReset is wired, because the reset takes
 * the slot binding it returns and finds the waypoint binding by its path.
 */
#include "app/tactic_screen.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "app/controller_navigation.h"
#include "app/level_tactics_view.h"
#include "app/level_view.h"
#include "app/localized_ui.h"
#include "app/scene_ui.h"
#include "app/survivor_figure.h"
#include "audio/setup/game_audio_services.h"
#include "core/ui_texts/localized_format.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/graphic.h"
#include "framework/lookup/injection.h"
#include "framework/ui/binders/ui_binders.h"
#include "framework/ui/binders/value_texts.h"
#include "framework/ui/visibility/binding_visibilities.h"
#include "framework/ui/visibility/state_visibility.h"
#include "input/delegators/cursor_input_delegator_remap.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/ammunition/level_ammunition_binding.h"
#include "tactics/ammunition/level_ammunition_config.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/selection/aim_meta_setters.h"
#include "tactics/selection/level_ammunition_remaining_text.h"
#include "tactics/selection/select_buttons.h"
#include "tactics/trajectory/trajectory_calculator.h"
#include "tactics/trajectory/trajectory_data_root_binding.h"
#include "tactics/trajectory/trajectory_line_renderer_feeder.h"
#include "tactics/widgets/aim_widget_setters.h"
#include "tactics/widgets/character_data_widgets.h"
#include "tactics/widgets/character_icon_setter_ui_image.h"
#include "tactics/widgets/character_decisions_slots_list_creator.h"
#include "tactics/widgets/character_selection_list_creator.h"
#include "tactics/widgets/character_widgets.h"
#include "tactics/widgets/decision_invalidity_widgets.h"
#include "tactics/widgets/decision_slot_to_character_binding.h"
#include "tactics/widgets/decision_slot_widgets.h"
#include "tactics/widgets/select_remap_selectable_on_when_character_selected.h"
#include "tactics/widgets/tactic_mode_widgets.h"
#include "tactics/widgets/waypoint_action_layout_widgets.h"
#include "tactics/widgets/waypoint_action_preview_image_setter.h"

namespace app {

namespace T = Morn::Tactics;
using T::WaypointActionType;

namespace {

// Holds exactly the slots with index 0 to 4: five widths, the four spaces between them and the
// padding at both ends. A slot with a higher index lies to the right of this width, so the back
// panel does not cover it. tacticSlotX computes its positions from the same constants; a change to
// this sum has to be matched there.
constexpr float kSlotRowWidth = 2 * kTacticSlotPadding + 5 * kTacticSlotWidth + 4 * kTacticSlotSpacing;
// Eight less than the cell, so that the selection frame, which is eight larger than the widget,
// comes out exactly one cell wide and the frames of neighbouring slots do not run into each other.
constexpr float kSlotSize = kTacticSlotWidth - 8.0f;
// Added once to the position of each slot after index 4, on top of the normal spacing, so that
// extra slots stand apart from the five regular ones.
constexpr float kExtraSlotGap = 18.0f;
constexpr engine::Color kMark{0.98f, 0.78f, 0.22f, 1};
constexpr engine::Color kPanel{0.12f, 0.13f, 0.17f, 0.55f};
constexpr engine::Color kSlotColor{0.93f, 0.91f, 0.86f, 1};

// --- pictures, drawn in code ---

using Painter = std::function<bool(float x, float y)>;  // x, y in -1..1, y up

// Rasterises a shape by asking `inside` once per pixel; pixels outside it stay fully transparent.
// There is no smoothing at the edge, so thin shapes need a larger `size`. The coordinates are
// relative, so one painter gives the same shape at any size.
std::shared_ptr<engine::Sprite> picture(const Painter& inside, engine::Color32 ink, int size = 32) {
  auto tex = std::make_shared<engine::Texture2D>(size, size, engine::Color32{0, 0, 0, 0});
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      // Samples the middle of the pixel. With size 32, px 0 gives 0.5 / 32 * 2 - 1 = -0.96875 and
      // px 31 gives 0.96875, so a shape centred on 0 comes out symmetric and the painters are
      // never asked for exactly -1 or 1.
      const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      // Texture rows run top first; the painters draw with y up.
      const float y = 1.0f - (static_cast<float>(py) + 0.5f) / static_cast<float>(size) * 2.0f;
      if (inside(x, y)) tex->setPixel(px, py, ink);
    }
  return engine::Sprite::create(tex, engine::Rect(0, 0, static_cast<float>(size), static_cast<float>(size)));
}

struct Pictures {
  std::shared_ptr<engine::Sprite> arrow, grenade, crosshair, gear, empty, head, ring, dot;
};

Pictures makePictures() {
  const engine::Color32 ink{40, 44, 56, 255};
  Pictures p;
  // Pointing right; the option's setter turns it for the other directions.
  p.arrow = picture([](float x, float y) {
    // The shaft runs to x = 0.2 and the head starts at 0.1, so the two overlap and no transparent
    // column can appear between them. The head's half height shrinks from 0.63 at x = 0.1 to 0 at
    // the tip, x = 0.8.
    return (x > -0.75f && x < 0.2f && std::fabs(y) < 0.2f) || (x >= 0.1f && x < 0.8f && std::fabs(y) < (0.8f - x) * 0.9f);
  }, ink);
  p.grenade = picture([](float x, float y) {
    // The three parts overlap to form one outline: the body's radius is about 0.648 around y =
    // -0.15, so it reaches y = 0.498, above the cap's lower edge at 0.45, and the lever starts at
    // x = 0.1, inside the cap's half width of 0.18.
    const bool body = x * x + (y + 0.15f) * (y + 0.15f) < 0.42f;
    const bool cap = std::fabs(x) < 0.18f && y > 0.45f && y < 0.72f;
    const bool lever = x > 0.1f && x < 0.55f && y > 0.58f && y < 0.72f;
    return body || cap || lever;
  }, {70, 96, 60, 255});
  p.crosshair = picture([](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    return (r > 0.55f && r < 0.72f) || (std::fabs(x) < 0.08f && std::fabs(y) < 0.9f) || (std::fabs(y) < 0.08f && std::fabs(x) < 0.9f);
  }, {150, 40, 40, 255});
  p.gear = picture([](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    return (r > 0.3f && r < 0.6f) || (r < 0.85f && (std::fabs(x) < 0.15f || std::fabs(y) < 0.15f));
  }, ink);
  p.empty = picture([](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    return r > 0.22f && r < 0.34f;
  }, {150, 145, 135, 255});
  p.head = picture([](float x, float y) { return x * x + y * y < 0.9f; }, {255, 255, 255, 255});
  p.ring = picture([](float x, float y) {
    // The band is only 0.07 wide. At size 128 that is about 4.5 pixels; at the default 32 it would
    // be about one pixel, and the circle would look broken.
    const float r = std::sqrt(x * x + y * y);
    return r > 0.9f && r < 0.97f;
  }, {255, 255, 255, 160}, 128);
  p.dot = picture([](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    return r < 0.62f || (r > 0.78f && r < 0.95f);
  }, {255, 255, 255, 255}, 48);
  return p;
}

// --- building blocks ---

engine::RectTransform& stretch(engine::SceneObject& o) {
  // Reuses a rect transform the object already has, so this works on fresh objects as well as on
  // ones that were placed before.
  engine::RectTransform& rt = o.rectTransform() ? *o.rectTransform() : o.addRectTransform();
  // With the anchors at the parent's opposite corners and a size delta of zero, the object has the
  // parent's size and follows it when it changes. Pivot and position are left as they are.
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  rt.setSizeDelta({0, 0});
  return rt;
}

// Makes a decorative child picture. Without a sprite it serves as a plain coloured rectangle,
// which is how the frames and the row's back panel are made.
engine::ui::Image& image(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name, engine::Vec2 pos,
                         engine::Vec2 size, engine::Color color, std::shared_ptr<engine::Sprite> sprite = nullptr) {
  engine::SceneObject& o = b.create(name, &parent.transform());
  place(o, pos, size);
  auto& img = o.addComponent<engine::ui::Image>();
  img.color = color;
  img.sprite = std::move(sprite);
  // Keeps the picture from taking the press meant for the button face it lies on. A picture that
  // has to be pressed or dragged itself must not be made with this helper; the aim knob is built
  // by hand for that reason.
  img.pointerTarget = false;
  return img;
}

// A button over the whole object, its face in `color`.
void pressable(engine::SceneObject& o, engine::Color color) {
  auto& face = o.addComponent<engine::ui::Image>();
  face.color = color;
  o.addComponent<engine::ui::Button>().targetGraphic = &face;
}

// A frame of four bars around a rectangle of `size`, drawn over what lies below it.
void outline(engine::SceneBuilder& b, engine::SceneObject& parent, engine::Vec2 size, float width, engine::Color color) {
  // Each bar is moved inwards by half its width, so the outer edge of the frame is exactly `size`.
  // For {206, 78} and width 6 the top bar is centred at y = 39 - 3 = 36 and covers 33 to 39. The
  // bars overlap in the corners, so a translucent colour would look denser there.
  const float w = size.x / 2, h = size.y / 2;
  image(b, parent, "Top", {0, h - width / 2}, {size.x, width}, color);
  image(b, parent, "Bottom", {0, -h + width / 2}, {size.x, width}, color);
  image(b, parent, "Left", {-w + width / 2, 0}, {width, size.y}, color);
  image(b, parent, "Right", {w - width / 2, 0}, {width, size.y}, color);
}

// A holder whose children show only while `visibility` says so.
template <class TVisibility>
TVisibility& shownWhen(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& o = b.create(name, &parent.transform());
  stretch(o);
  return o.addComponent<TVisibility>();
}

// An inactive object the list creators clone.
engine::SceneObject& templateObject(engine::SceneBuilder& b, engine::SceneObject& holder, const std::string& name,
                                    engine::Vec2 size) {
  engine::SceneObject& o = b.create(name, &holder.transform());
  place(o, {0, 0}, size);
  // The template itself must stay hidden and idle; only its copies are meant to be seen.
  // TacticRowLayout also passes over inactive children.
  o.setActive(false);
  return o;
}

// Maps each kind of action to its picture; the two throws share one and the two shots share
// another. `actionBinding` names the binding that supplies the action: the slot widget passes its
// own action, an option passes the action it offers. A new action type needs an entry here to get
// a picture.
void addPictureSetter(engine::SceneObject& o, const std::string& actionBinding, const Pictures& p) {
  auto& setter = o.addComponent<T::WaypointActionPreviewImageSetter>();
  setter.waypointActionBindingName = actionBinding;
  setter.decisionSprites = {{WaypointActionType::Move, p.arrow},
                            {WaypointActionType::Throw_Grenade, p.grenade},
                            {WaypointActionType::Throw_Radio, p.grenade},
                            {WaypointActionType::Shoot_Crossbow, p.crosshair},
                            {WaypointActionType::Shoot_Bow, p.crosshair},
                            {WaypointActionType::Operate, p.gear}};
  setter.emptyDecisionPlaceholderSprite = p.empty;
}

// --- the screen's parts ---

T::DecisionSlotRootBinding_Extended* buildSelection(engine::SceneBuilder& b, engine::SceneObject& services) {
  // Creates the bindings everything else on the screen refers to by name, below one object under
  // `services`. That object's name is part of the path buildTacticScreen uses to find the waypoint
  // binding, so renaming it here means changing that path too. The binding of the selected
  // character is not created here; it is only referred to by name.
  auto& o = b.create("TacticSelection", &services.transform());
  b.create(kSelectedWaypointBinding, &o.transform()).addComponent<T::WaypointRootBinding>().setInjectName(kSelectedWaypointBinding);
  // Picking a waypoint (or letting it go) is heard.
  Vt::GameSDK::Audio::addBindingSound(o, kSelectedWaypointBinding, "UiSelect");
  // This binding is returned, so that TacticSelectionReset can clear the selected slot on leaving
  // the tactic state and fill it on entering.
  auto& slot = b.create(kSelectedSlotBinding, &o.transform()).addComponent<T::DecisionSlotRootBinding_Extended>();
  slot.setInjectName(kSelectedSlotBinding);
  slot.selectedCharacterBindingName = kSelectedCharacterBinding;
  slot.selectedWaypointBindingName = kSelectedWaypointBinding;
  auto& critical = b.create("CriticalDecision", &o.transform()).addComponent<T::CriticalDecisionCharacterAndWaypointSetter>();
  critical.tacticMode = Vt::Essentials::LayerState(kIngameLayer, "TacticMode");
  critical.selectedCharacterBindingName = kSelectedCharacterBinding;
  critical.selectedWaypointBindingName = kSelectedWaypointBinding;
  // Picks a slot when the survivor or the waypoint changes. A stop at which neither changes is
  // handled by TacticSelectionReset::selectWaitingSlot instead.
  auto& autoSlot = b.create("AutoSlot", &o.transform()).addComponent<T::CharacterWaypointSlotAutoSelector>();
  autoSlot.characterBindingName = kSelectedCharacterBinding;
  autoSlot.waypointBindingName = kSelectedWaypointBinding;
  autoSlot.selectedDecisionSlotBindingName = kSelectedSlotBinding;
  // The selected slot's action, narrowed down for the aim widget.
  auto binding = [&](auto* type, const char* name, const char* source) {
    using B = std::remove_pointer_t<decltype(type)>;
    // `type` is a null pointer passed only for its static type and is never dereferenced. The
    // object's name and the inject name are the same string, so the objects can be recognised in
    // the tree by the name other parts use as their source.
    auto& c = b.create(name, &o.transform()).addComponent<B>();
    c.setInjectName(name);
    c.sourceName = source;
  };
  // The four form a chain: selected slot to its action, the action to its timed form, and from
  // there to either the throw or the shot. Each link names the one before it as its source, so a
  // misspelt or renamed name cuts off everything after it. The preview line and the aim handle
  // depend on \"SlotTimed\" for whether they show at all.
  binding(static_cast<T::DecisionSlotToWaypointActionBinding*>(nullptr), "SlotAction", kSelectedSlotBinding);
  binding(static_cast<T::WaypointActionToWaypointActionInteractableBinding*>(nullptr), "SlotTimed", "SlotAction");
  binding(static_cast<T::WaypointActionInteractableToThrowActionBinding*>(nullptr), "SlotThrow", "SlotTimed");
  binding(static_cast<T::WaypointActionInteractableToShootActionBinding*>(nullptr), "SlotShoot", "SlotTimed");
  auto& ammo = b.create("SelectedAmmunition", &o.transform()).addComponent<T::LevelAmmunitionBinding>();
  ammo.setInjectName("SelectedAmmunition");
  ammo.characterBindingName = kSelectedCharacterBinding;

  // The trajectory data, its calculator and the setter that feeds it from the selected slot are
  // separate objects joined only by the names \"Trajectory\" and \"TrajectoryCalculator\". The
  // line feeder in buildPreviewLine uses the same two names.
  auto& trajectory = b.create("Trajectory", &o.transform()).addComponent<Morn::Trajectory::TrajectoryDataRootBinding>();
  trajectory.setInjectName("Trajectory");
  trajectory.bindNewDataOnAwake = true;
  auto& calculator = b.create("TrajectoryCalculator", &o.transform()).addComponent<Morn::Trajectory::TrajectoryCalculator>();
  calculator.setInjectName("TrajectoryCalculator");
  calculator.trajectoryDataRootBindingName = "Trajectory";
  auto& setter = b.create("TrajectorySetter", &o.transform()).addComponent<T::WaypointActionInteractableTrajectoryDataSetter>();
  setter.trajectoryBindingName = "Trajectory";
  setter.waypointSlotBindingName = kSelectedSlotBinding;
  // The aim handle's source of controller moves: the handle registers it while it is shown, so
  // the stick turns the handle only in TacticMode while the construction cursor stays put.
  b.create("AimCursor", &o.transform()).addComponent<Vt::GameSDK::PlayerInput::Remap::CursorInputDelegator_Remap>().registerOnEnable =
      false;
  return &slot;
}

// The preview line in the world, shown while the selected slot holds a throw or a shot.
void buildPreviewLine(engine::SceneBuilder& b, const SceneFrame& f) {
  // Two nested holders, because two conditions must hold together: the outer one checks the game
  // state, the inner one whether \"SlotTimed\" is bound. The line is below both, so either can
  // hide it.
  auto& shown = b.create("AimPreview", &f.root->transform());
  shown.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = std::string(kIngameLayer) + ":TacticMode";
  auto& bound = b.create("AimPreviewBound", &shown.transform());
  bound.addComponent<Vt::Essentials::BindingBoundVisibility>().SourceName = "SlotTimed";
  auto& line = b.create("AimPreviewLine", &bound.transform());
  auto& renderer = line.addComponent<engine::LineRenderer>();
  renderer.startWidth = 0.12f;
  renderer.endWidth = 0.06f;
  renderer.startColor = {1.0f, 0.82f, 0.15f, 1.0f};
  renderer.endColor = {1.0f, 0.82f, 0.15f, 0.25f};
  renderer.sortingOrder = 40;
  auto& feeder = line.addComponent<Morn::Trajectory::TrajectoryLineRendererFeeder>();
  feeder.trajectoryCalculatorName = "TrajectoryCalculator";
  feeder.trajectoryDataBindingName = "Trajectory";
}

// Builds one entry template and the list that copies it. Inside an entry the parts refer to the
// survivor as \"Survivor\", while the selection is shared under kSelectedCharacterBinding;
// comparing the two is what marks an entry as selected.
void buildSurvivorList(engine::SceneBuilder& b, engine::SceneObject& screen, engine::SceneObject& templates, const Pictures& p) {
  namespace Remap = Vt::GameSDK::PlayerInput::Remap;
  constexpr const char* kSurvivorControllerSelection = "SurvivorControllerSelection";
  localizedLabel(b, screen, "SurvivorsTitle", "LC_TACTIC_SURVIVORS", {kTacticSurvivorsX, kTacticSurvivorsTopY + 52}, {200, 30}, 20);
  engine::SceneObject& entry = templateObject(b, templates, "SurvivorEntry", {200, 72});
  // The binding has to be on the entry's root: the figure's clothes look for \"Survivor\" above
  // themselves, and the name, frame, button and ammunition below use the same name.
  auto& own = entry.addComponent<T::CharacterRootBinding>();
  own.setInjectName("Survivor");
  // The frame of the selected survivor behind the entry.
  auto& selected = b.create("Selected", &entry.transform());
  stretch(selected);
  auto& match = selected.addComponent<T::CharacterSelectedVisibility>();
  match.SourceName = "Survivor";
  match.Source2Name = kSelectedCharacterBinding;
  // Slightly larger than the 200 by 72 entry. The outer edge is at x = 103 and the inner edge at
  // 97, so the frame straddles the entry's edge at 100 with three units on each side.
  outline(b, selected, {206, 78}, 6, kMark);
  pressable(entry, kSlotColor);
  auto& select = entry.addComponent<T::SelectCharacterButton>();
  select.SourceName = "Survivor";
  select.Source2Name = kSelectedCharacterBinding;
  // The entry is walked by the controller in the tactic stop; the list's own selection and the
  // scene's controller selection follow the selected survivor, so a stop starts on the survivor
  // who waits.
  auto& remap = entry.addComponent<Remap::RemapButton>();
  remap.setInjectName("SurvivorSelectable");
  remap._handling = Remap::RemapSelectable::HandlingEnum::Navigateable;
  remap.useInjectedInputFocusStack = false;
  remap.inputFocusStacksNames = {kFocusTactic};
  remap.selectablesNavigatorName = kNavigatorName;
  remap.highlightFitsControl = true;
  // One follower for each selection: the list's own, registered on the \"Survivors\" object below,
  // and the scene-wide one. Both point at this entry's selectable when its survivor is the
  // selected one.
  for (const char* selection : {kSurvivorControllerSelection, kControllerSelection}) {
    auto& follow = entry.addComponent<T::SelectRemapSelectableOnWhenCharacterSelected>();
    follow.selectableRootBindingName = selection;
    follow.selectableName = "SurvivorSelectable";
    follow.thisBindingName = "Survivor";
    follow.selectedBindingName = kSelectedCharacterBinding;
  }
  // The survivor's figure, rendered by the entry's own figure camera (every copy of the entry
  // gets its own rig, placed by the entry's index).
  buildSurvivorFigureTemplate(b, templates);
  // The figure covers x from -95 to -45 and the name below starts at 27 - 70 = -43, so the two
  // stay clear of each other inside the entry's half width of 100.
  addSurvivorFigureView(b, entry, {-70, 0}, {50, 70});
  auto& name = label(b, entry, "Name", "", {27, 14}, {140, 28}, 17);
  name.alignment = engine::TextAnchor::MiddleLeft;
  name.sceneObject().addComponent<T::CharacterNameText>().SourceName = "Survivor";
  // Grenades left, for a survivor whose weapon has ammunition in this level.
  auto& ammo = b.create("Ammunition", &entry.transform());
  ammo.addComponent<T::LevelAmmunitionBinding>().characterBindingName = "Survivor";
  ammo.getComponent<T::LevelAmmunitionBinding>()->setInjectName("SurvivorAmmunition");
  stretch(ammo);
  auto& hasAmmo = b.create("HasAmmunition", &ammo.transform());
  stretch(hasAmmo);
  hasAmmo.addComponent<T::CharacterHasWeaponAndAmmunitionVisibility>().SourceName = "SurvivorAmmunition";
  // The icon covers x from -23 to -1 and the count starts at 48 - 40 = 8. Both lie below the name,
  // whose lower edge is at y = 0.
  auto& icon = image(b, hasAmmo, "Icon", {-12, -16}, {22, 22}, engine::Color::white());
  auto& iconOf = icon.sceneObject().addComponent<T::LevelAmmunitionToSpriteBinding>();
  iconOf.setInjectName("AmmunitionIcon");
  iconOf.sourceName = "SurvivorAmmunition";
  iconOf.icons = {{WaypointActionType::Throw_Grenade, p.grenade}, {WaypointActionType::Throw_Radio, p.grenade},
                  {WaypointActionType::Shoot_Crossbow, p.crosshair}, {WaypointActionType::Shoot_Bow, p.crosshair}};
  icon.sceneObject().addComponent<Vt::Essentials::SpriteToUIImageBinder>().spriteBindingName = "AmmunitionIcon";
  auto& count = label(b, hasAmmo, "Count", "", {48, -16}, {80, 26}, 20);
  count.alignment = engine::TextAnchor::MiddleLeft;
  count.sceneObject().addComponent<T::LevelAmmunitionRemainingText>().SourceName = "SurvivorAmmunition";

  auto& list = b.create("Survivors", &screen.transform());
  place(list, {kTacticSurvivorsX, kTacticSurvivorsTopY}, {200, 72});
  // The creator keeps the address of the template, so the template object has to stay in the scene
  // for as long as the list can make entries.
  list.addComponent<T::CharacterSelectionListCreator>().prefab = &entry;
  list.addComponent<Remap::RemapSelectableRootBinding>().setInjectName(kSurvivorControllerSelection);
  auto& layout = list.addComponent<TacticRowLayout>();
  layout.arrange = TacticRowLayout::Arrange::ChildrenInAColumn;
  // The nth active entry goes to y = step * n, counted from this list's own position. The step
  // therefore has to be negative for the column to run downwards.
  layout.step = kTacticSurvivorStepY;
}

// Builds the row of the selected survivor's slots: the panel, the progress bar, the four templates
// for the nested slot lists and the creator that fills them. TacticRowLayout sets the widgets'
// positions from their slot index, so the order in which they are created does not matter.
void buildSlotRow(engine::SceneBuilder& b, engine::SceneObject& screen, engine::SceneObject& templates, const Pictures& p) {
  auto& row = b.create("SlotRow", &screen.transform());
  engine::RectTransform& rowRt = place(row, {0, kTacticSlotsY}, {kSlotRowWidth, kTacticSlotWidth + 8});
  image(b, row, "Back", {0, 0}, {kSlotRowWidth, kTacticSlotWidth + 8}, kPanel);
  // The bar over the slots already performed, growing from the row's left edge.
  auto& bar = b.create("TimeBar", &row.transform());
  // Both anchors are on the left edge and span the row's full height, and the pivot is on the left
  // too. With a size delta of zero the bar starts with no width, and any width it gets later
  // extends to the right only.
  engine::RectTransform& barRt = bar.addRectTransform();
  barRt.setAnchorMin({0, 0});
  barRt.setAnchorMax({0, 1});
  barRt.setPivot({0, 0.5f});
  barRt.setSizeDelta({0, 0});
  auto& barImage = bar.addComponent<engine::ui::Image>();
  barImage.color = {0.45f, 0.78f, 0.5f, 0.75f};
  barImage.pointerTarget = false;
  auto& progress = bar.addComponent<T::WaypointActionsTimeProgressRectTransformer>();
  // The cast drops a fraction, so kTacticSlotWidth should stay a whole number: 60.5 would become
  // 60 and the bar would fall further behind with each slot. Width, padding and spacing must be
  // the constants tacticSlotX uses, or the bar's end drifts away from the slots.
  progress.pixelWidthPerSlot = static_cast<int32_t>(kTacticSlotWidth);
  progress.parentLayoutGroup = &rowRt;
  progress.layoutPaddingLeft = kTacticSlotPadding;
  progress.layoutSpacing = kTacticSlotSpacing;
  progress.selectedCharacterBindingName = kSelectedCharacterBinding;
  progress.selectedWaypointBindingName = kSelectedWaypointBinding;

  // Container, group and slot templates; the slot widget selects its slot when pressed.
  engine::SceneObject& container = templateObject(b, templates, "SlotContainer", {0, 0});
  engine::SceneObject& extra = templateObject(b, templates, "ExtraSlotContainer", {0, 0});
  engine::SceneObject& group = templateObject(b, templates, "SlotGroup", {0, 0});
  place(b.create("DecisionParent", &group.transform()), {0, 0}, {0, 0});
  engine::SceneObject& slot = templateObject(b, templates, "SlotWidget", {kSlotSize, kSlotSize});
  // placeSlots recognises a slot widget by this component and reads the slot index from it, so it
  // must stay on the widget's root.
  slot.addComponent<T::DecisionSlotRootBinding>().setInjectName("Slot");
  auto& slotAction = slot.addComponent<T::DecisionSlotToWaypointActionBinding>();
  slotAction.setInjectName("SlotOwnAction");
  slotAction.sourceName = "Slot";
  auto& number = slot.addComponent<T::WaypointDecisionSlotToSlotIndexBinding>();
  number.setInjectName("SlotNumber");
  number.sourceName = "Slot";
  auto& selected = b.create("Selected", &slot.transform());
  stretch(selected);
  auto& mark = selected.addComponent<T::SelectedDecisionSlotVisibility>();
  mark.SourceName = "Slot";
  mark.Source2Name = kSelectedSlotBinding;
  outline(b, selected, {kSlotSize + 8, kSlotSize + 8}, 5, kMark);
  pressable(slot, kSlotColor);
  auto& select = slot.addComponent<T::SelectDecisionSlotButton>();
  select.SourceName = "Slot";
  select.Source2Name = kSelectedSlotBinding;
  auto& pic = image(b, slot, "Picture", {0, 4}, {36, 36}, engine::Color::white());
  // Uses the action of this widget's own slot, not \"SlotAction\", which follows the selected slot
  // and would show the same picture in every widget.
  addPictureSetter(pic.sceneObject(), "SlotOwnAction", p);
  auto& index = label(b, slot, "Index", "", {-22, 22}, {18, 18}, 14);
  auto& indexText = index.sceneObject().addComponent<Vt::Essentials::IntBindingValueText>();
  indexText.SourceName = "SlotNumber";
  indexText.wildcardPattern = "{0}";
  auto& caption = label(b, slot, "Caption", "", {0, -22}, {kTacticSlotWidth, 18}, 12);
  caption.sceneObject().addComponent<WaypointActionCaptionText>().SourceName = "SlotOwnAction";

  auto& slots = b.create("Slots", &row.transform());
  place(slots, {0, 0}, {kSlotRowWidth, kTacticSlotWidth});
  auto& creator = slots.addComponent<T::CharacterDecisionsSlotsListCreator>();
  creator.actionsParentPrefab = &container;
  creator.actionsParentPrefab_ExtraSlot = &extra;
  creator.actionGroupPrefab = &group;
  creator.decisionSlotPrefab = &slot;
  creator.createAllEmptyPrefabs = true;
  creator.characterBindingName = kSelectedCharacterBinding;
  creator.waypointBindingName = kSelectedWaypointBinding;
  slots.addComponent<TacticRowLayout>().arrange = TacticRowLayout::Arrange::SlotsByIndex;
}

// Builds the choices for the selected slot: one template for moving, one for the other actions,
// one for clearing the slot, and the list that copies them.
void buildOptions(engine::SceneBuilder& b, engine::SceneObject& screen, engine::SceneObject& templates, const Pictures& p) {
  auto option = [&](const char* name) -> engine::SceneObject& {
    engine::SceneObject& o = templateObject(b, templates, name, {kTacticOptionWidth, 74});
    o.addComponent<T::WaypointActionRootBinding>().setInjectName("Option");
    auto& saved = b.create("Saved", &o.transform());
    stretch(saved);
    auto& mark = saved.addComponent<T::SelectedWaypointActionVisibility>();
    mark.SourceName = "Option";
    mark.Source2Name = kSelectedSlotBinding;
    outline(b, saved, {kTacticOptionWidth + 8, 82}, 5, kMark);
    pressable(o, kButton);
    auto& save = o.addComponent<T::SaveDecisionAndDeselectSlotButton>();
    // The sources are the other way round than for the mark above: here the selected slot comes
    // first and the option second. Swapping them would hand each source a binding of the wrong
    // kind.
    save.SourceName = kSelectedSlotBinding;
    save.Source2Name = "Option";
    // Picture, caption and ammunition are stacked without overlapping: the caption covers y from
    // -35 to -15, the picture -14 to 20 and the ammunition text 20 to 36, inside the option's half
    // height of 37.
    auto& pic = image(b, o, "Picture", {0, 3}, {34, 34}, engine::Color::white());
    addPictureSetter(pic.sceneObject(), "Option", p);
    auto& caption = label(b, o, "Caption", "", {0, -25}, {kTacticOptionWidth, 20}, 17);
    caption.sceneObject().addComponent<WaypointActionCaptionText>().SourceName = "Option";
    // What is left of its ammunition, along the top of the option.
    auto& left = label(b, o, "Ammunition", "", {0, 28}, {kTacticOptionWidth, 16}, 13);
    left.sceneObject().addComponent<OptionAmmunitionText>();
    return o;
  };
  engine::SceneObject& move = option("MoveOption");
  engine::SceneObject& interaction = option("InteractionOption");
  // Clearing needs only the selected slot, so this template has no \"Option\" binding, and
  // therefore no picture, saved mark or ammunition text, all of which read one.
  engine::SceneObject& remove = templateObject(b, templates, "RemoveOption", {kTacticOptionWidth, 74});
  pressable(remove, kButtonQuiet);
  remove.addComponent<T::RemoveDecisionAndDeselectSlotButton>().SourceName = kSelectedSlotBinding;
  localizedLabel(b, remove, "Caption", "LC_TACTIC_CLEAR", {0, 0}, {kTacticOptionWidth, 26}, 18);

  // The choices belong to the selected slot: none while no slot is.
  auto& withSlot = shownWhen<Vt::Essentials::BindingBoundVisibility>(b, screen, "OptionsVisibility");
  withSlot.SourceName = kSelectedSlotBinding;
  auto& options = b.create("Options", &withSlot.sceneObject().transform());
  place(options, {0, kTacticOptionsY}, {kTacticOptionWidth, 74});
  auto& list = options.addComponent<T::SlotDecisionsListCreator>();
  list.selectedSlotBindingName = kSelectedSlotBinding;
  // Maps action types to templates. All types except Move share one template; what such a copy
  // shows comes from the action bound to it as \"Option\". A new action type has to be listed here
  // as well as in addPictureSetter and the caption text.
  list.decisionActionPrefabsMapping = {{WaypointActionType::Move, &move},
                                       {WaypointActionType::Throw_Grenade, &interaction},
                                       {WaypointActionType::Throw_Radio, &interaction},
                                       {WaypointActionType::Shoot_Crossbow, &interaction},
                                       {WaypointActionType::Shoot_Bow, &interaction},
                                       {WaypointActionType::Operate, &interaction}};
  list.deleteSlotDecisionPrefab = &remove;
  options.addComponent<TacticRowLayout>().arrange = TacticRowLayout::Arrange::ChildrenInARow;
}

// Builds the list of slots that still wait for a decision. Each entry carries two bindings, the
// slot and the reason it is not decided, and derives the survivor from the slot. InvalidSlotText
// turns these into the entry's line of text.
void buildWaitingList(engine::SceneBuilder& b, engine::SceneObject& screen, engine::SceneObject& templates, const Pictures& p) {
  localizedLabel(b, screen, "WaitingTitle", "LC_TACTIC_WAITING", {kTacticWaitingX, kTacticWaitingTopY + 44}, {300, 30}, 20);
  engine::SceneObject& entry = templateObject(b, templates, "WaitingEntry", {300, 40});
  entry.addComponent<T::DecisionSlotRootBinding>().setInjectName("WaitingSlot");
  entry.addComponent<T::DecisionSlotInvalidityRootBinding>().setInjectName("WaitingReason");
  pressable(entry, kSlotColor);
  auto& jump = entry.addComponent<T::CharacterWaypointSlotSelectorButton>();
  jump.SourceName = "WaitingSlot";
  jump.Source2Name = kSelectedSlotBinding;
  // The portrait's setter works from a character binding, but the entry only has a slot, so the
  // slot's character is provided under its own name here.
  auto& who = entry.addComponent<T::DecisionSlotToCharacterBinding>();
  who.setInjectName("WaitingSurvivor");
  who.sourceName = "WaitingSlot";
  // The waiting survivor's portrait.
  auto& portrait = image(b, entry, "Survivor", {-130, 0}, {26, 26}, engine::Color::white(), p.head);
  portrait.sceneObject().addComponent<T::CharacterIconSetter_UI_Image>().characterBindingName = "WaitingSurvivor";
  auto& text = label(b, entry, "Text", "", {17, 0}, {256, 40}, 15);
  auto& why = text.sceneObject().addComponent<InvalidSlotText>();
  why.SourceName = "WaitingSlot";
  why.Source2Name = "WaitingReason";

  auto& list = b.create("Waiting", &screen.transform());
  place(list, {kTacticWaitingX, kTacticWaitingTopY}, {300, 40});
  auto& creator = list.addComponent<T::DecisionSlotInvalidityListCreator>();
  creator.prefab = &entry;
  auto& layout = list.addComponent<TacticRowLayout>();
  layout.arrange = TacticRowLayout::Arrange::ChildrenInAColumn;
  layout.step = kTacticWaitingStepY;
}

// The drag handle over the waypoint: frame > holder > handle, the frame kept at the action's
// point, shown while the selected slot holds a throw or a shot.
void buildAim(engine::SceneBuilder& b, engine::SceneObject& screen, const Pictures& p) {
  auto& shown = shownWhen<Vt::Essentials::BindingBoundVisibility>(b, screen, "AimVisibility");
  shown.SourceName = "SlotTimed";
  auto& frame = b.create("AimFrame", &shown.sceneObject().transform());
  // Anchored to the lower left corner of the parent, not to its centre, so the frame's position is
  // measured from that corner. WaypointActionUIPositioner moves this frame; the holder and the
  // handle inside move along with it.
  engine::RectTransform& frt = frame.addRectTransform();
  frt.setAnchorMin({0, 0});
  frt.setAnchorMax({0, 0});
  frt.setSizeDelta({2 * kTacticAimScale, 2 * kTacticAimScale});
  frame.addComponent<T::WaypointActionUIPositioner>().waypointActionBindingName = "SlotAction";
  // The ring is drawn with kTacticAimScale as its half size and the pivot below uses the same
  // constant as its scale. Keep the two equal, or the circle no longer shows the handle's reach.
  image(b, frame, "Reach", {0, 0}, {2 * kTacticAimScale, 2 * kTacticAimScale}, {1, 1, 1, 0.8f}, p.ring);
  image(b, frame, "Centre", {0, 0}, {10, 10}, {1, 1, 1, 0.9f}, p.head);
  auto& holder = b.create("AimHolder", &frame.transform());
  place(holder, {0, 0}, {0, 0});
  auto& handle = b.create("AimHandle", &holder.transform());
  // Only a starting place, straight above the centre at 0.6 of the scale. The placer below moves
  // the handle to the aim held by the selected slot.
  place(handle, {0, kTacticAimScale * 0.6f}, {40, 40});
  auto& knob = handle.addComponent<engine::ui::Image>();
  knob.color = kMark;
  knob.sprite = p.dot;
  auto& pivot = handle.addComponent<T::MoveablePivot>();
  pivot.scale = kTacticAimScale;
  // Placed from the slot before the setters write the handle back into it.
  auto& placer = handle.addComponent<T::WaypointActionMoveablePivotDataSetter>();
  placer.interactableWaypointActionName = "SlotTimed";
  placer.waypointSlotBindingName = kSelectedSlotBinding;
  // The order of these components matters: if a setter ran before the placer, it would write the
  // handle's starting place into the slot over the aim already saved there. There is one setter
  // each for throws and shots, reading \"SlotThrow\" and \"SlotShoot\".
  auto& throwSetter = handle.addComponent<T::ThrowActionWaypointSlotMetaDataSetter>();
  throwSetter.waypointSlotBindingName = kSelectedSlotBinding;
  throwSetter.actionBindingName = "SlotThrow";
  auto& shootSetter = handle.addComponent<T::ShootActionWaypointSlotMetaDataSetter>();
  shootSetter.waypointSlotBindingName = kSelectedSlotBinding;
  shootSetter.actionBindingName = "SlotShoot";
}

}  // namespace

// Returns the centre of a slot relative to the centre of the row, where index 2 is at 0. If, for
// example, the padding were 10, the width 60 and the spacing 6, the row would be 344 wide, index 0
// at -172 + 10 + 30 = -132, index 2 at -132 + 132 = 0, and index 5 at -132 + 330 + 18 = 216,
// beyond the panel's edge at 172.
float tacticSlotX(int index) {
  const float left = -kSlotRowWidth / 2 + kTacticSlotPadding + kTacticSlotWidth / 2;
  const float x = left + static_cast<float>(index) * (kTacticSlotWidth + kTacticSlotSpacing);
  return index > 4 ? x + kExtraSlotGap : x;
}

// Centres `count` options around 0. In units of the step, three options stand at -1, 0 and 1, and
// four at -1.5, -0.5, 0.5 and 1.5.
float tacticOptionX(int index, int count) {
  const float stepX = kTacticOptionWidth + kTacticOptionSpacing;
  return (static_cast<float>(index) - static_cast<float>(count - 1) / 2.0f) * stepX;
}

// Runs in every late frame instead of being told of changes, so the list creators can add, remove
// or switch off copies without knowing about the layout.
void TacticRowLayout::onLateFrame() {
  engine::Transform& t = transform();
  if (arrange == Arrange::SlotsByIndex) {
    placeSlots(t, 0);
    return;
  }
  // A first pass, because tacticOptionX needs the total before it can centre the first option. A
  // column does not use the count.
  int count = 0;
  for (int i = 0; i < t.childCount(); ++i) count += t.child(i).sceneObject().activeSelf() ? 1 : 0;
  int n = 0;
  for (int i = 0; i < t.childCount(); ++i) {
    engine::SceneObject& c = t.child(i).sceneObject();
    engine::RectTransform* rt = c.rectTransform();
    // `n` counts only the children that get a place, so an inactive child leaves no gap between
    // its neighbours.
    if (!c.activeSelf() || rt == nullptr) continue;
    const engine::Vec2 at = arrange == Arrange::ChildrenInARow ? engine::Vec2{tacticOptionX(n, count), 0}
                                                               : engine::Vec2{0, step * static_cast<float>(n)};
    // Writes only a changed position, so a row that has settled is not touched again in later
    // frames.
    if (rt->anchoredPosition() != at) rt->setAnchoredPosition(at);
    ++n;
  }
}

// The slot widgets sit below a container, a group and its "DecisionParent".
void TacticRowLayout::placeSlots(engine::Transform& t, int depth) {
  // Searches the tree below `t` depth first and moves each object that has a bound slot. It is
  // called with depth 0 for the containers; groups are then at 1, \"DecisionParent\" at 2 and the
  // slot widgets at 3.
  for (int i = 0; i < t.childCount(); ++i) {
    engine::Transform& c = t.child(i);
    auto* own = c.sceneObject().getComponent<T::DecisionSlotRootBinding>();
    T::WaypointDecisionSlot* slot = own != nullptr && own->isBound() ? own->data() : nullptr;
    if (slot == nullptr) {
      // Anything without a bound slot is treated as a wrapper and searched further; a widget that
      // is bound is not descended into. The limit ends the search one level below the widgets, so
      // the parts inside an unbound widget are not walked to the bottom. Adding more wrapper
      // levels means raising it.
      if (depth < 4) placeSlots(c, depth + 1);
      continue;
    }
    engine::RectTransform* rt = c.sceneObject().rectTransform();
    if (rt == nullptr) continue;
    // Relative to the row: every level above the widget sits at the row's centre.
    const engine::Vec2 at{tacticSlotX(slot->slotIdx()), 0};
    if (rt->anchoredPosition() != at) rt->setAnchoredPosition(at);
  }
}

// Tries to subscribe at once, so that a layer change later in the same frame is not missed when
// the state manager is already there.
void TacticSelectionReset::onEnable() { onFrame(); }

void TacticSelectionReset::onFrame() {
  // Once the manager is found, this returns immediately, so there is only one subscription. Until
  // then the lookup is repeated each frame, which lets this component be enabled before the
  // manager exists.
  if (states_) return;
  states_ = Vt::Essentials::Injection::get<Vt::Essentials::StateManager>(this);
  if (Vt::Essentials::StateManager* m = states_.get()) m->subscribeLayerStateChanged<&TacticSelectionReset::onLayerStateChanged>(this);
}

void TacticSelectionReset::onDisable() {
  // The manager may already be gone, hence the null check. Clearing states_ afterwards lets
  // onFrame look it up and subscribe again when the component is next enabled.
  if (Vt::Essentials::StateManager* m = states_.get()) m->unsubscribeLayerStateChanged<&TacticSelectionReset::onLayerStateChanged>(this);
  states_ = nullptr;
}

void TacticSelectionReset::onLayerStateChanged(const Vt::Essentials::LayerStateTransition& t) {
  // Changes on other layers and transitions from a state to itself are ignored; without the second
  // check, re-entering the tactic state from itself would select a slot again.
  if (t.Layer != kIngameLayer || t.StateFrom == t.StateTo) return;
  if (t.StateTo == kTacticMode) {
    selectWaitingSlot();
    return;
  }
  // From here on only leaving the tactic state counts. A change between two other states leaves
  // the selection and the screen as they are.
  if (t.StateFrom != kTacticMode) return;
  // Each part is optional, since buildTacticScreen may not have found the character or waypoint
  // binding. The waypoint is cleared with {} and not nullptr because its binding holds a handle to
  // the waypoint, as the data().get() in selectWaitingSlot shows.
  if (auto* slot = selectedSlot.get()) slot->setImmediate(nullptr);
  if (auto* who = selectedCharacter.get()) who->setImmediate(nullptr);
  if (auto* where = selectedWaypoint.get()) where->setImmediate({});
  if (engine::SceneObject* s = screen.get(); s != nullptr && s->activeSelf()) s->setActive(false);
}

// A stop whose survivor and waypoint were selected already changes neither, so the slot's
// own selector does not run: the slot that survivor waits for is selected here.
void TacticSelectionReset::selectWaitingSlot() {
  auto* slot = selectedSlot.get();
  auto* who = selectedCharacter.get();
  auto* where = selectedWaypoint.get();
  T::DecisionHandler* h = T::DecisionHandler::existingInstance();
  // Does nothing if a slot is already selected, so a choice made by the automatic selector or by
  // the player is kept. It also needs both a survivor and a waypoint, as the handler looks up the
  // slot by the pair.
  if (slot == nullptr || slot->isBound() || who == nullptr || !who->isBound() || where == nullptr || !where->isBound() ||
      h == nullptr)
    return;
  const T::Character* c = who->data();
  T::Waypoint* w = where->data().get();
  // Checked apart from isBound(), because a binding can be bound and still yield a null pointer,
  // and both values are dereferenced here.
  if (c != nullptr && w != nullptr) slot->setImmediate(h->getBestMatchingDecisionSlot(*c, *w));
}

// Returns the localized name of the bound action, or an empty text while none is bound. The key
// starts as the general move text, which stays in place for any type the switch below does not
// name.
std::string WaypointActionCaptionText::getText() {
  T::AWaypointAction* a = Source != nullptr && Source->isBound() ? Source->data() : nullptr;
  if (a == nullptr) return "";
  const char* key = "LC_TACTIC_ACTION_MOVE";
  // Direction actions are handled first and return from here, since their caption depends on the
  // direction and not on the action type.
  if (auto* move = dynamic_cast<T::WaypointActionDirection*>(a)) {
    switch (move->getDirection()) {
      case Morn::Directions::Direction::Left: key = "LC_TACTIC_ACTION_LEFT"; break;
      case Morn::Directions::Direction::Right: key = "LC_TACTIC_ACTION_RIGHT"; break;
      case Morn::Directions::Direction::Up: key = "LC_TACTIC_ACTION_UP"; break;
      case Morn::Directions::Direction::Down: key = "LC_TACTIC_ACTION_DOWN"; break;
    }
    return Vt::Essentials::localizedText(key);
  }
  switch (a->actionType()) {
    case WaypointActionType::Throw_Grenade: key = "LC_TACTIC_ACTION_GRENADE"; break;
    case WaypointActionType::Throw_Radio: key = "LC_TACTIC_ACTION_RADIO"; break;
    case WaypointActionType::Shoot_Crossbow: key = "LC_TACTIC_ACTION_CROSSBOW"; break;
    case WaypointActionType::Shoot_Bow: key = "LC_TACTIC_ACTION_BOW"; break;
    case WaypointActionType::Operate: key = "LC_TACTIC_ACTION_OPERATE"; break;
    default: break;
  }
  return Vt::Essentials::localizedText(key);
}

// Composes one line from the survivor's name, the slot's number and the state of the decision;
// without a slot the text is empty.
std::string InvalidSlotText::getText() {
  T::WaypointDecisionSlot* slot = Source != nullptr && Source->isBound() ? Source->data() : nullptr;
  if (slot == nullptr) return "";
  const T::Character* c = slot->correspondingCharacter();
  const char* why = "LC_TACTIC_SLOT_CHOOSE";
  // A selected action takes precedence over the reason in Source2: an entry may still be listed
  // just after its slot was decided, and an old reason would then be misleading. Without an action
  // or a known reason, the text asks for a choice.
  if (slot->selectedAction() != nullptr) {
    why = "LC_TACTIC_SLOT_DECIDED";  // the list itself follows after the next step
  } else if (Source2 != nullptr && Source2->isBound()) {
    switch (Source2->data()) {
      case T::DecisionValidity::NoAmmunition: why = "LC_TACTIC_SLOT_NO_AMMUNITION"; break;
      case T::DecisionValidity::NoUsesLeft: why = "LC_TACTIC_SLOT_NO_USES"; break;
      case T::DecisionValidity::InteractionBusy: why = "LC_TACTIC_SLOT_BUSY"; break;
      default: break;
    }
  }
  // The reason is localized on its own first and then inserted into the line's pattern. Slot
  // indices start at 0 but are shown from 1, so slotIdx() 0 reads as 1; a slot without a character
  // shows \"?\".
  return Vt::Essentials::localizedText("LC_TACTIC_SLOT_STATE", c != nullptr ? c->name() : std::string("?"),
                                       slot->slotIdx() + 1, Vt::Essentials::localizedText(why));
}

// Picks the singular or plural key for an ammunition type and fills in the amount. Types without
// ammunition give an empty text.
std::string OptionAmmunitionText::describe(WaypointActionType type, int32_t amount) {
  const char* one = nullptr;
  const char* many = nullptr;
  switch (type) {
    case WaypointActionType::Throw_Grenade: one = "LC_TACTIC_AMMO_GRENADE_ONE", many = "LC_TACTIC_AMMO_GRENADE_MANY"; break;
    case WaypointActionType::Throw_Radio: one = "LC_TACTIC_AMMO_RADIO_ONE", many = "LC_TACTIC_AMMO_RADIO_MANY"; break;
    case WaypointActionType::Shoot_Crossbow: one = "LC_TACTIC_AMMO_BOLT_ONE", many = "LC_TACTIC_AMMO_BOLT_MANY"; break;
    case WaypointActionType::Shoot_Bow: one = "LC_TACTIC_AMMO_ARROW_ONE", many = "LC_TACTIC_AMMO_ARROW_MANY"; break;
    default: return "";
  }
  // Only exactly 1 takes the singular; 0 uses the plural key just as 2 does.
  return Vt::Essentials::localizedText(amount == 1 ? one : many, amount);
}

// Finds the option this text belongs to by searching upwards, so the label works in every copy
// without a binding name. An entry is found only if the action needs ammunition, the handler
// exists, it has a config and that config lists the type; otherwise the label is empty.
void OptionAmmunitionText::onFrame() {
  auto* option = getComponentInParent<T::WaypointActionRootBinding>(true);
  T::AWaypointAction* a = option != nullptr && option->isBound() ? option->data() : nullptr;
  const T::LevelAmmunitionConfigEntry* entry = nullptr;
  if (a != nullptr && T::LevelAmmunitionHandler::needsAmmunition(a->actionType()) &&
      T::LevelAmmunitionHandler::doesSingletonInstanceExist())
    if (T::LevelAmmunitionConfig* config = T::LevelAmmunitionHandler::instance()->config()) entry = config->find(a->actionType());
  const bool any = entry != nullptr;
  const WaypointActionType type = a != nullptr ? a->actionType() : WaypointActionType::Move;
  // The amount is read only when there is an entry; -1 stands for none. Together with `any` it
  // feeds the comparison below, so losing the entry also counts as a change and empties the label.
  const int32_t amount = any ? entry->ammunition() : -1;
  const Vt::Essentials::LanguageId language = Vt::Essentials::currentLanguage();
  // Rebuilt only when it changes: no text is made in a steady frame.
  if (any == shownAny_ && type == shownType_ && amount == shownAmount_ && language == shownLanguage_) return;
  // All four values are stored together, as the comparison above uses all of them. The language is
  // one of them so that switching it rewrites the label even though the amount is the same.
  shownAny_ = any;
  shownType_ = type;
  shownAmount_ = amount;
  shownLanguage_ = language;
  if (auto* t = sceneObject().getComponent<engine::ui::Text>()) t->setText(any ? describe(type, amount) : std::string());
}

// Chooses the prompt in rising priority: everything decided, then a survivor who waits, then
// aiming help for the action in the selected slot. Without a decision handler the last text stays
// as it is.
void TacticPromptText::onFrame() {
  T::DecisionHandler* h = T::DecisionHandler::existingInstance();
  if (h == nullptr) return;
  const char* key = "LC_TACTIC_ALL_DECIDED";
  const T::DecisionHandler::OutstandingDecisionData next = h->getNextOutstandingDecisionData();
  const T::Character* waiting = next.valid ? next.character : nullptr;
  if (waiting != nullptr) key = "LC_TACTIC_WAITS_FOR";
  auto* selected = Vt::Essentials::Injection::get<Vt::Essentials::RootBinding<T::WaypointDecisionSlot*>>(this, kSelectedSlotBinding);
  T::WaypointDecisionSlot* slot = selected != nullptr && selected->isBound() ? selected->data() : nullptr;
  // Only throws and shots replace the key. With a move or an operation selected, the prompt still
  // says who is waiting. With a grenade selected while a survivor waits, the key becomes the
  // grenade's aiming text and the survivor's name is still passed along as its argument.
  if (T::AWaypointAction* a = slot != nullptr ? slot->selectedAction() : nullptr) {
    switch (a->actionType()) {
      case WaypointActionType::Throw_Grenade: key = "LC_TACTIC_AIM_GRENADE"; break;
      case WaypointActionType::Throw_Radio: key = "LC_TACTIC_AIM_RADIO"; break;
      case WaypointActionType::Shoot_Crossbow: key = "LC_TACTIC_AIM_CROSSBOW"; break;
      case WaypointActionType::Shoot_Bow: key = "LC_TACTIC_AIM_BOW"; break;
      default: break;
    }
  }
  // The text is made again only when its key, the waiting survivor or the language changes.
  const Vt::Essentials::LanguageId language = Vt::Essentials::currentLanguage();
  if (key == shownKey_ && waiting == shownCharacter_ && language == shownLanguage_) return;
  shownKey_ = key;
  shownCharacter_ = waiting;
  shownLanguage_ = language;
  if (auto* t = sceneObject().getComponent<engine::ui::Text>())
    t->setText(Vt::Essentials::localizedText(key, waiting != nullptr ? waiting->name() : std::string()));
}

// Registers the component types whose methods are defined above. The ones used from other modules
// are not added here.
void registerTacticScreenTypes(engine::TypeRegistry& types) {
  types.add<TacticRowLayout>();
  types.add<TacticSelectionReset>();
  types.add<WaypointActionCaptionText>();
  types.add<InvalidSlotText>();
  types.add<OptionAmmunitionText>();
  types.add<TacticPromptText>();
}

// Assembles the screen. `services` should already have the selected character's binding as a
// direct child when this is called; otherwise the reset below has no character to clear or to
// match a slot with.
void buildTacticScreen(engine::SceneBuilder& b, const SceneFrame& f, engine::SceneObject& services) {
  const Pictures pictures = makePictures();
  T::DecisionSlotRootBinding_Extended* named = buildSelection(b, services);
  buildPreviewLine(b, f);

  auto& shown = b.create("TacticScreenVisibility", &f.canvas->transform());
  stretch(shown);
  shown.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = std::string(kIngameLayer) + ":TacticMode";
  // The state visibility is on the parent, and the screen has its own active flag below it. Both
  // must allow it before the screen shows; the reset switches off only the inner one.
  auto& screen = b.create("TacticScreen", &shown.transform());
  stretch(screen);
  screen.setActive(false);
  // The templates hang below the scene root, not the canvas, and under an inactive holder, so they
  // are neither part of the visible screen nor counted by a layout.
  auto& templates = b.create("TacticTemplates", &f.root->transform());
  templates.setActive(false);

  auto& prompt = label(b, screen, "TacticPrompt", "", {0, 215}, {760, 36}, 24);
  prompt.sceneObject().addComponent<TacticPromptText>();
  buildSurvivorList(b, screen, templates, pictures);
  buildSlotRow(b, screen, templates, pictures);
  buildOptions(b, screen, templates, pictures);
  buildWaitingList(b, screen, templates, pictures);
  buildAim(b, screen, pictures);

  // Placed on `services` and not on the screen it controls: onLayerStateChanged turns the screen
  // off, and a component on the screen would then be disabled, unsubscribe and miss the next stop.
  auto& reset = services.addComponent<TacticSelectionReset>();
  reset.screen = &screen;
  reset.selectedSlot = named;
  // Looks for a direct child, as the character's binding is not made by buildSelection. If it is
  // absent, selectedCharacter stays unset and the reset skips it.
  if (engine::Transform* who = services.transform().find(kSelectedCharacterBinding))
    reset.selectedCharacter = who->sceneObject().getComponent<T::CharacterRootBinding>();
  // The path follows the nesting made in buildSelection, which is why that call has to come first.
  if (engine::Transform* where = services.transform().find(std::string("TacticSelection/") + kSelectedWaypointBinding))
    reset.selectedWaypoint = where->sceneObject().getComponent<T::WaypointRootBinding>();
  // The button that ends the stop: it is given kSimulateMode as its target state and the tactic
  // state to compare with, both on the same layer the reset listens to.
  auto& resume = localizedButton(b, screen, "TacticResume", "LC_INGAME_RESUME", {kTacticResumeX, kTacticResumeY}, {160, 60});
  auto& r = resume.addComponent<T::AllCriticalDecisionsHandeledLayerButton>();
  r.layer = kIngameLayer;
  r.state = kSimulateMode;
  r.tacticState = Vt::Essentials::LayerState(kIngameLayer, "TacticMode");
}

}  // namespace app
