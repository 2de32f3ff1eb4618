/*
 * Moves the controller selection among the registered selectables. Listeners added on activation
 * sum the pressed directions into navigationInput, and lateStep uses the sum once per frame, after
 * it has dropped an unusable selection, matched the selection with the event system and looked for
 * one where there was none. A move tries the links between the controls first and then a search by
 * screen position, each only if switched on. The submit action does not wait for the late step but
 * performs the selection from its listener.
 */
#include "input/selectables/remap_selectables_navigator_generic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/cheats/cheat_gui_attributes.h"
#include "engine/actions/action_input.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_context.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "input/pointer/pointer_type_manager.h"
#include "utils/vector2_helper.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::Vec2;
using engine::actions::ActionInput;
using engine::actions::EventKind;

namespace {
const engine::StaticResetEntry kReset{"Vt.GameSDK.PlayerInput.Remap.RemapSelectablesNavigator_Generic",
                                      [] { RemapSelectablesNavigator_Generic::resetStatics(); }};

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The zero vector stays zero instead of being divided by zero. A target exactly at the origin
// therefore gets a dot product of 0 in TryNavigate, which is below its lowest threshold of 0.6,
// and is never chosen.
Vec2 normalised(Vec2 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > 0.0f ? Vec2{v.x / len, v.y / len} : Vec2{};
}

// Nearest segment-to-segment test with the end points included; parallel segments never meet.
bool segmentsIntersect(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2) {
  return Vt::Essentials::Math::Vector2Helper::fasterLineSegmentIntersection(a1, a2, b1, b2);
}

}  // namespace

void RemapSelectablesNavigator_Generic::reflect(engine::TypeBuilder<RemapSelectablesNavigator_Generic>& t) {
  t.field("eventSystemNavigation", &RemapSelectablesNavigator_Generic::eventSystemNavigation);
  t.field("screenSpaceNavigation", &RemapSelectablesNavigator_Generic::screenSpaceNavigation);
  t.field("autoSearchSelectable", &RemapSelectablesNavigator_Generic::autoSearchSelectable);
  t.field("eventSystemSelectPriority", &RemapSelectablesNavigator_Generic::eventSystemSelectPriority);
  t.method("DrawRegisteredSelectables", &RemapSelectablesNavigator_Generic::DrawRegisteredSelectables, {"cursor"})
      .attr(Vt::Essentials::CheatGui::CheatGuiCustomContent{});
}

// highestPriority_ is shared by all navigators and outlives each of them, so it needs a reset of
// its own.
void RemapSelectablesNavigator_Generic::resetStatics() { highestPriority_ = 0; }
int32_t RemapSelectablesNavigator_Generic::currentHighestEventSystemSelectionPriority() { return highestPriority_; }

engine::Routine RemapSelectablesNavigator_Generic::awakeEx() {
  co_yield WaitAll{InputFocusStackChecker::awakeEx(),
                   getService(selectedRemapSelectableBinding, selectedRemapSelectableBindingName, false, true, false)};
  // Activate adds no listeners while player is null.
  player = ActionInput::current().player(0);
}

RemapSelectable* RemapSelectablesNavigator_Generic::SelectedSelectable() const {
  return selectedRemapSelectableBinding != nullptr ? selectedRemapSelectableBinding->data().get() : nullptr;
}

// The argument must not be null, because an entry whose reference reads null would match it. Use
// the result only until the next Register or Unregister, which change the list it points into.
const RemapSelectablesNavigator_Generic::ScreenPosSelectable* RemapSelectablesNavigator_Generic::entryOf(
    const RemapSelectable* s) const {
  for (const ScreenPosSelectable& e : registeredSelectables)
    if (e.selectable.get() == s) return &e;
  return nullptr;
}

void RemapSelectablesNavigator_Generic::Register(RemapSelectable& selectable) {
  // A second registration is ignored, so each selectable has one entry and one Perfomed listener,
  // and Unregister has just one token to remove.
  if (entryOf(&selectable) != nullptr) return;
  ScreenPosSelectable e;
  e.selectable = &selectable;
  e.navigator = this;
  // The selection follows the control the player used last, by any input.
  e.performedToken = selectable.Perfomed.add([this](RemapSelectable* s) {
    if (selectedRemapSelectableBinding != nullptr && s != nullptr) selectedRemapSelectableBinding->setImmediate(s);
  });
  registeredSelectables.push_back(std::move(e));
}

void RemapSelectablesNavigator_Generic::Unregister(RemapSelectable& selectable) {
  auto it = std::find_if(registeredSelectables.begin(), registeredSelectables.end(),
                         [&](const ScreenPosSelectable& e) { return e.selectable.get() == &selectable; });
  if (it == registeredSelectables.end()) return;
  // The event system lets go of the control only if it is the one selected. The binding is not
  // touched here: lateStep clears it once the selection is no longer performable.
  if (engine::ui::EventSystem* events = engine::ui::EventSystem::current())
    if (engine::ui::Selectable* control = selectable.Selectable(); control && events->selected() == &control->sceneObject())
      events->setSelected(nullptr);
  // The listener captured this navigator, and its token is stored only in the entry, so it has to
  // be removed before the entry is erased.
  selectable.Perfomed.remove(it->performedToken);
  registeredSelectables.erase(it);
}

// Looks for a camera by tag, then takes the main one, then the first of all cameras, and keeps the
// result for later calls. If nothing is found the kept reference stays empty, so the next call
// searches again.
engine::Camera* RemapSelectablesNavigator_Generic::Camera() {
  if (engine::Camera* c = _camera.get()) return c;
  engine::Camera* found = nullptr;
  if (!lookupCameraTag.empty())
    if (engine::SceneObject* o = engine::SceneObject::findWithTag(lookupCameraTag)) found = o->getComponent<engine::Camera>();
  if (found == nullptr) found = engine::Camera::main();
  if (found == nullptr && !engine::Camera::all().empty()) found = engine::Camera::all().front();
  _camera = found;
  return found;
}

Vec2 RemapSelectablesNavigator_Generic::toScreen(engine::Vec3 world, const engine::SceneObject& owner) {
  // An overlay canvas lays its rectangles out in screen pixels; others draw through a camera.
  const engine::ui::Canvas* canvas = owner.getComponentInParent<engine::ui::Canvas>(true);
  while (canvas != nullptr && !canvas->isRootCanvas()) {
    // The search goes on from the parent, because starting at the canvas itself would find the
    // same canvas again and the loop would not end.
    const engine::Transform* up = canvas->transform().parent();
    canvas = up != nullptr ? up->sceneObject().getComponentInParent<engine::ui::Canvas>(true) : nullptr;
  }
  engine::Camera* cam = nullptr;
  if (canvas != nullptr)
    cam = canvas->drawingCamera();
  else
    cam = Camera();
  // Without a camera, world x and y are taken as pixels. This serves overlay canvases, and also
  // objects outside a canvas when Camera() finds none.
  if (cam == nullptr) return {world.x, world.y};
  const engine::Vec3 s = cam->worldToScreenPoint(world);
  return {s.x, s.y};
}

// Worked out anew on each call, so it follows a control that moves. A missing selectable gives {0,
// 0}, which looks like a real position, so the loops here skip such entries before they ask.
Vec2 RemapSelectablesNavigator_Generic::ScreenPosSelectable::ScreenPos() const {
  const RemapSelectable* s = selectable.get();
  if (s == nullptr || navigator == nullptr) return {};
  return navigator->toScreen(s->position(), s->sceneObject());
}

void RemapSelectablesNavigator_Generic::Activate() {
  if (player == nullptr) return;
  ActionInput& input = ActionInput::current();
  // A blank action name gets no listener, which leaves that input unused. Tokens are collected so
  // that DeActivate can remove exactly what was added here.
  auto on = [&](const std::string& action, EventKind kind, auto fn) {
    if (!blank(action)) tokens_.push_back(input.addListener(*player, action, kind, fn));
  };
  on(submitAction, EventKind::JustPressed, [this](const auto&) { submit(); });
  on(digitalUpAction, EventKind::JustPressed, [this](const auto&) { addNavigationInput({0, 1}, true); });
  on(digitalDownAction, EventKind::JustPressed, [this](const auto&) { addNavigationInput({0, -1}, true); });
  on(digitalLeftAction, EventKind::JustPressed, [this](const auto&) { addNavigationInput({-1, 0}, true); });
  on(digitalRightAction, EventKind::JustPressed, [this](const auto&) { addNavigationInput({1, 0}, true); });
  // An axis reports its value while it is active, unlike the digital actions above, which add a
  // full unit once per press. A stick held over therefore gives input again and again, and
  // lateStep uses navigated to hold that back.
  on(analogHorizontalAction, EventKind::AxisActive,
     [this](const engine::actions::ActionEventData& e) { addNavigationInput({e.axisValue, 0}, false); });
  on(analogVerticalAction, EventKind::AxisActive,
     [this](const engine::actions::ActionEventData& e) { addNavigationInput({0, e.axisValue}, false); });
}

void RemapSelectablesNavigator_Generic::DeActivate() {
  // A navigator at the top takes its priority with it, and the ones still active raise the value
  // again in their next late step. With priorities 5 and 2, deactivating the first sets 0, and the
  // second then brings it to 2.
  if (eventSystemSelectPriority == highestPriority_) highestPriority_ = 0;
  ActionInput& input = ActionInput::current();
  for (engine::actions::ListenerToken t : tokens_) input.removeListener(t);
  tokens_.clear();
}

void RemapSelectablesNavigator_Generic::onDestroyEx() {
  InputFocusStackChecker::onDestroyEx();
  // A scene that unloads may take the navigator before its controls.
  for (ScreenPosSelectable& e : registeredSelectables)
    if (RemapSelectable* s = e.selectable.get()) {
      // Both directions are cut: the listener captured this navigator, and the selectable may
      // still point to it.
      s->Perfomed.remove(e.performedToken);
      s->forgetNavigator(this);
    }
  registeredSelectables.clear();
}

// Inputs of one frame add up: up and right give {1, 1}, which lateStep normalises to about {0.71,
// 0.71}, while left and right cancel out. When the navigator is not active, whatever was gathered
// so far in the frame is thrown away as well.
void RemapSelectablesNavigator_Generic::addNavigationInput(Vec2 d, bool digital) {
  if (digital) digitalNavigationInput = true;
  if (Active()) {
    unhandeledInput = true;
    navigationInput = navigationInput + d;
  } else {
    unhandeledInput = false;
    navigationInput = {};
  }
}

void RemapSelectablesNavigator_Generic::submit() {
  // A selection the player cannot see is not pressed: this press shows it.
  if (!shown_.shown()) return;
  // This runs from the listener, between late steps, so the selection may have become unusable
  // since lateStep last looked at it and is tested again.
  RemapSelectable* s = SelectedSelectable();
  if (s != nullptr && s->Performable()) s->Perform();
}

void RemapSelectablesNavigator_Generic::onLateFrame() {
  // lateStep has to come first, as it reads the gathered input and the shown state from before
  // this frame's update. The input is then cleared even if lateStep returned early, so presses it
  // did not use cannot pile up into a later move.
  lateStep();
  shown_.update();
  navigationInput = {};
  digitalNavigationInput = false;
  unhandeledInput = false;
}

void RemapSelectablesNavigator_Generic::lateStep() {
  if (!Active() || registeredSelectables.empty() || selectedRemapSelectableBinding == nullptr) return;
  RemapSelectableRootBinding& binding = *selectedRemapSelectableBinding;
  // Read afresh at each use, because the steps below may clear or replace the selection on the
  // way.
  auto selection = [&]() -> RemapSelectable* { return binding.isBound() ? binding.data().get() : nullptr; };
  if (RemapSelectable* s = selection(); s != nullptr && !s->Performable()) binding.setImmediate(nullptr);
  const PointerType type = PointerTypeManager::LastPointerType();
  // Under touch the step ends here: an unusable selection has been dropped, but none is chosen or
  // moved.
  if (type == PointerType::TOUCH) return;
  // The value only grows here, and both resets put it to 0, so a navigator with a negative
  // priority never equals it and never pushes its selection to the event system.
  highestPriority_ = std::max(highestPriority_, eventSystemSelectPriority);
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  engine::SceneObject* g = events != nullptr ? events->selected() : nullptr;
  // Only a navigator with the highest priority makes the event system follow the selection, so
  // that several active ones do not pull it back and forth. A selection that is not registered
  // here is dropped instead of being selected.
  if (RemapSelectable* s = selection(); s != nullptr && eventSystemSelectPriority == highestPriority_ &&
                                        type == PointerType::CONTROLLER) {
    engine::ui::Selectable* control = s->Selectable();
    if (control != nullptr && &control->sceneObject() != g) {
      if (entryOf(s) != nullptr && s->Performable())
        control->select();
      else
        binding.setImmediate(nullptr);
    }
  }
  // g was read before the selection could be dropped above, so the control the event system holds
  // can be adopted in this same frame. The automatic search runs only if that control is not
  // registered here or not performable.
  if (selection() == nullptr) {
    RemapSelectable* adopt = nullptr;
    if (g != nullptr)
      for (const ScreenPosSelectable& e : registeredSelectables)
        if (RemapSelectable* r = e.selectable.get(); r != nullptr && r->Selectable() && &r->Selectable()->sceneObject() == g) {
          adopt = r;
          break;
        }
    if (adopt != nullptr && adopt->Performable())
      binding.setImmediate(adopt);
    else if (autoSearchSelectable)
      ChooseFirstSelection();
    // Counts the current input as used: a direction that is still held does not move on from the
    // new selection until a frame without input has passed.
    navigated = true;
    return;
  }
  // One push gives one move. With a stick held right, the first frame moves and sets navigated,
  // the following frames do nothing, and a frame with zero input allows the next move. If
  // TryNavigate finds no target, navigated stays false and the held direction is tried again in
  // the next frame.
  if (navigationInput.x == 0.0f && navigationInput.y == 0.0f) {
    navigated = false;
  } else if (unhandeledInput && !navigated) {
    // The first press after the mouse frames the selection where it is, as one with nothing
    // selected frames the first control; the next one moves.
    navigated = shown_.shown() ? TryNavigate(normalised(navigationInput)) : true;
  }
}

void RemapSelectablesNavigator_Generic::ChooseFirstSelection() {
  if (registeredSelectables.empty() || selectedRemapSelectableBinding == nullptr) return;
  // The positions compared below depend on the layout, so pending canvas updates are carried out
  // first.
  engine::ui::Canvas::forceUpdateCanvases();
  const ScreenPosSelectable* best = nullptr;
  Vec2 bestPos;
  for (const ScreenPosSelectable& e : registeredSelectables) {
    const RemapSelectable* s = e.selectable.get();
    if (s == nullptr || !s->Performable() || s->AutoSelectPriority() < 0) continue;
    const Vec2 p = e.ScreenPos();
    // The higher priority wins, then the higher place on screen, then the one further left; on a
    // full tie the earlier registration stays. With equal priorities, (50, 500) beats both (100,
    // 500) and (10, 300).
    bool better = best == nullptr;
    if (!better) {
      const int32_t a = s->AutoSelectPriority(), b = best->selectable->AutoSelectPriority();
      if (a != b)
        better = a > b;
      else if (p.y != bestPos.y)
        better = p.y > bestPos.y;
      else
        better = p.x < bestPos.x;
    }
    if (better) {
      best = &e;
      bestPos = p;
    }
  }
  // With no candidate left this stores an empty selection, and lateStep tries again in the next
  // frame.
  selectedRemapSelectableBinding->set(best != nullptr ? best->selectable : engine::Ref<RemapSelectable>());
}

// Expects a normalised direction, because the dot product below is compared with fixed thresholds.
// The result says whether the selection moved, and lateStep keeps it as navigated.
bool RemapSelectablesNavigator_Generic::TryNavigate(Vec2 input) {
  if (selectedRemapSelectableBinding == nullptr) return false;
  RemapSelectable* current = SelectedSelectable();
  if (current == nullptr) return false;
  // A slider keeps left and right for its value: holding them changes it, never walks away.
  if (const auto* slider = dynamic_cast<const RemapSlider*>(current);
      slider != nullptr && std::fabs(input.x) > std::fabs(input.y) &&
      (!slider->remapButtonAction_Increase.empty() || !slider->remapButtonAction_Decrease.empty()))
    return false;
  if (eventSystemNavigation) {
    Direction d;
    // An exact diagonal counts as vertical, as x has to be strictly greater. If the links lead
    // nowhere, the screen search below still gets its turn.
    if (std::fabs(input.x) > std::fabs(input.y))
      d = input.x < 0 ? Direction::Left : Direction::Right;
    else
      d = input.y < 0 ? Direction::Down : Direction::Up;
    if (RemapSelectable* r = TryNavigateEventSystem(d)) {
      selectedRemapSelectableBinding->setImmediate(r);
      return true;
    }
  }
  if (!screenSpaceNavigation) return false;
  // A selection another navigator put into the shared binding has no place here: no move.
  const ScreenPosSelectable* own = entryOf(current);
  if (own == nullptr) return false;
  const Vec2 origin = own->ScreenPos();
  // Digital input knows few directions, so it gets up to four passes, each accepting a wider
  // angle. The loop ends with the first pass that finds a target, so a well aligned control is
  // preferred to one further off the axis.
  const int passes = digitalNavigationInput ? 4 : 1;
  const float screenWidth = static_cast<float>(std::max(1, engine::Screen::width()));
  const ScreenPosSelectable* best = nullptr;
  float bestT = 0.0f, bestW = std::numeric_limits<float>::infinity();
  for (int p = 0; p < passes && best == nullptr; ++p) {
    for (const ScreenPosSelectable& e : registeredSelectables) {
      const RemapSelectable* s = e.selectable.get();
      if (s == nullptr || s == current || !s->Performable()) continue;
      // Aims at the nearest point of an edge the direction crosses, if there is one. A wide
      // control straight ahead can then be reached although its own position lies far off the
      // axis.
      Vec2 target = e.ScreenPos();
      if (const engine::ui::Selectable* control = s->Selectable())
        if (const engine::RectTransform* rt = control->sceneObject().rectTransform()) {
          Vec2 hit;
          if (ClosestIntersection(*rt, control->sceneObject(), origin, input, hit)) target = hit;
        }
      const Vec2 to = target - origin;
      const float w = std::sqrt(to.x * to.x + to.y * to.y) / screenWidth;
      const Vec2 dir = normalised(to);
      const float dot = input.x * dir.x + input.y * dir.y;
      // The further the target, the straighter ahead it must lie. Up to 0.2 screen widths t is
      // 0.75, about 41 degrees off the axis; at 0.35 it is 0.85; from 0.5 on it is 0.95, about 18
      // degrees. The fourth pass lowers each by 0.15, so near targets pass at up to about 53
      // degrees.
      const float t = 0.75f + (0.95f - 0.75f) * clamp01((w - 0.2f) / (0.5f - 0.2f));
      // The smallest weighted distance wins: 0.2 widths with t 0.75 scores 0.15, and 0.5 widths
      // with t 0.95 scores about 0.34. bestW starts at infinity, so the first target within the
      // angle is taken.
      if (dot > t - 0.05f * static_cast<float>(p) && w * (1.0f - t / 3.0f) < bestW * (1.0f - bestT / 3.0f)) {
        best = &e;
        bestT = t;
        bestW = w;
      }
    }
  }
  if (best == nullptr) return false;
  selectedRemapSelectableBinding->setImmediate(best->selectable);
  return true;
}

// Returns false if the direction crosses no edge, and the caller then keeps the control's own
// position. For an origin of (0, 0), a direction to the right and a rectangle from (100, -10) to
// (500, 90), the left and right edges are crossed and the point is (100, 0). On a slanted edge the
// point need not be where the ray crosses it.
bool RemapSelectablesNavigator_Generic::ClosestIntersection(const engine::RectTransform& rt, const engine::SceneObject& owner,
                                                            Vec2 origin, Vec2 direction, Vec2& point) {
  const std::array<engine::Vec3, 4> world = rt.worldCorners();
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec2 s = toScreen(world[i], owner);
    corners[i] = {s.x, s.y, 0.0f};
  }
  const Vec2 far{origin.x + direction.x * 1000000.0f, origin.y + direction.y * 1000000.0f};
  bool found = false;
  point = {};
  float bestDistance = 0.0f;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec2 a{corners[i].x, corners[i].y};
    // The modulo closes the outline, joining the last corner to the first.
    const Vec2 b{corners[(i + 1) % 4].x, corners[(i + 1) % 4].y};
    if (!segmentsIntersect(origin, far, a, b)) continue;
    const Vec2 nearest = Vt::Essentials::Math::Vector2Helper::closestPointOnLineSegment(a, b, origin);
    const float d = engine::distance(nearest, origin);
    if (!found || d < bestDistance) {
      point = nearest;
      bestDistance = d;
      found = true;
    }
  }
  return found;
}

// Follows the links in one direction past controls that are not registered here or not
// performable: from A through an unusable B it returns C. It only finds the target; TryNavigate
// stores it in the binding.
RemapSelectable* RemapSelectablesNavigator_Generic::TryNavigateEventSystem(Direction direction) {
  RemapSelectable* selection = SelectedSelectable();
  const engine::ui::Selectable* current = selection != nullptr ? selection->Selectable() : nullptr;
  // Links may form a cycle of controls none of which is usable here: a control seen twice ends
  // the walk.
  visited_.clear();
  while (current != nullptr) {
    visited_.push_back(current);
    const engine::ui::Selectable* next = nullptr;
    switch (direction) {
      case Direction::Left: next = current->findSelectableOnLeft(); break;
      case Direction::Up: next = current->findSelectableOnUp(); break;
      case Direction::Right: next = current->findSelectableOnRight(); break;
      case Direction::Down: next = current->findSelectableOnDown(); break;
    }
    if (next == nullptr || std::find(visited_.begin(), visited_.end(), next) != visited_.end()) return nullptr;
    if (auto* r = next->sceneObject().getComponent<RemapSelectable>(); r != nullptr && entryOf(r) != nullptr && r->Performable())
      return r;
    current = next;
  }
  return nullptr;
}

Essentials::CheatGui::Cursor RemapSelectablesNavigator_Generic::DrawRegisteredSelectables(Essentials::CheatGui::Cursor cursor) {
  const engine::gui::GuiContext* gui = engine::gui::GuiContext::current();
  const bool drawing = gui && gui->inPass();
  const float line = Essentials::CheatGui::lineHeight();
  // Rows are allocated outside a drawing pass too, so the returned cursor does not depend on
  // whether anything is drawn. With the list shown, three entries take four rows, and an entry
  // whose selectable is gone leaves its row blank.
  const engine::Rect row = cursor.Allocate(line);
  if (drawing && engine::gui::button(row, "Show/Hide registered Selectables")) showSelectables = !showSelectables;
  if (!showSelectables) return cursor;
  for (const ScreenPosSelectable& e : registeredSelectables) {
    engine::Rect r = cursor.Allocate(line);
    r.x += 20.0f;
    r.width -= 20.0f;
    if (drawing && e.selectable) engine::gui::label(r, e.selectable->sceneObject().name());
  }
  return cursor;
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
