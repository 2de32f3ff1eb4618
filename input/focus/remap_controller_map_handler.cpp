/*
 * Applies one controller-map category to every input player and keeps single actions switched off
 * on top of it. The category is static, so a request made before the handler exists is stored and
 * applied at the end of awakeEx. Applying it disables a player's maps, enables the category,
 * switches the listed actions off again and finally raises ControllerMapChanged. A joystick that
 * connects later triggers the same pass with the stored category. Disabling or enabling an action
 * edits the map elements directly and raises no event.
 */
#include "input/focus/remap_controller_map_handler.h"

#include <algorithm>

#include "core/app/platform_helper.h"
#include "core/cheats/cheat_gui_attributes.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_context.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::actions::ActionInput;
using engine::actions::Player;

namespace {
const engine::StaticResetEntry kReset{"Vt.GameSDK.PlayerInput.Remap.RemapControllerMapHandler",
                                      [] { RemapControllerMapHandler::resetStatics(); }};

// True for an empty string as well, because all_of holds for an empty range.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}
}  // namespace

void RemapControllerMapHandler::reflect(engine::TypeBuilder<RemapControllerMapHandler>& t) {
  t.field("logUpdateControllerMap", &RemapControllerMapHandler::logUpdateControllerMap);
  t.method("DrawDisabledActionMaps", &RemapControllerMapHandler::DrawDisabledActionMaps, {"cursor"})
      .attr(Vt::Essentials::CheatGui::CheatGuiCustomContent{});
}

void RemapControllerMapHandler::resetStatics() { activeMappingCategory_.reset(); }

void RemapControllerMapHandler::SetControllerMaps(const std::string& map) {
  // An unset category differs from an empty one, so the first request passes this test whatever
  // its name is.
  if (activeMappingCategory_ && *activeMappingCategory_ == map) return;
  if (doesSingletonInstanceExist(false))
    instance()->UpdateControllerMapCategories(map);
  else
    activeMappingCategory_ = map;
}

bool RemapControllerMapHandler::listed(std::string_view actionName) const {
  return std::find(disabledActionMaps.begin(), disabledActionMaps.end(), actionName) != disabledActionMaps.end();
}

// Goes through every map of the player, enabled or not, so an action switched off here is also off
// in a map whose category is enabled later. Elements whose id yields no action are left alone.
void RemapControllerMapHandler::setElements(Player& player, std::string_view actionName, bool enabled) {
  const ActionInput& ai = ActionInput::current();
  for (auto& m : player.maps())
    for (auto& e : m.elements) {
      const engine::actions::Action* a = ai.action(e.actionId);
      if (a && a->name == actionName) e.enabled = enabled;
    }
}

void RemapControllerMapHandler::DisableActionMap(const std::string& actionName) {
  // Keeps a name from being listed twice, which lets EnableActionMap erase a single entry.
  if (listed(actionName)) return;
  disabledActionMaps.push_back(actionName);
  for (Player* p : ActionInput::current().players()) setElements(*p, actionName, false);
}

void RemapControllerMapHandler::EnableActionMap(const std::string& actionName) {
  auto it = std::find(disabledActionMaps.begin(), disabledActionMaps.end(), actionName);
  // Elements of an action that is not listed keep their state, even if something else turned them
  // off.
  if (it == disabledActionMaps.end()) return;
  disabledActionMaps.erase(it);
  for (Player* p : ActionInput::current().players()) setElements(*p, actionName, true);
}

void RemapControllerMapHandler::EnableAllAction() {
  for (const auto& name : disabledActionMaps)
    for (Player* p : ActionInput::current().players()) setElements(*p, name, true);
  // Cleared only after the loop, which needs the names to find the elements to switch on.
  disabledActionMaps.clear();
}

bool RemapControllerMapHandler::ActionEnabled(std::string_view actionName) const { return !listed(actionName); }

void RemapControllerMapHandler::RaiseChangedEvent() {
  ControllerMapChanged.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); });
}

void RemapControllerMapHandler::UpdateControllerMapCategories(const std::string& category) {
  if (logUpdateControllerMap)
    engine::Log::info("[RemapControllerMapHandler] Setting all players controller maps categories to \"" + category + "\"",
                      this);
  // Stored before the readiness check, so the request is remembered even if nothing can be applied
  // yet. Callers may pass the stored string itself, as OnControllerConnected does, so it must not
  // be reset before this assignment.
  activeMappingCategory_ = category;
  ActionInput& ai = ActionInput::current();
  if (!ai.ready()) return;
  for (Player* p : ai.players()) {
    p->disableAllMaps();
    // A blank category leaves the player with no map enabled; the event below is still raised.
    if (blank(category)) continue;
    p->enableCategory(category);
    // Runs after the category is enabled, so the listed actions end up off whatever that call did
    // to the elements.
    for (const auto& name : disabledActionMaps) setElements(*p, name, false);
  }
  RaiseChangedEvent();
  if (logUpdateControllerMap)
    engine::Log::info(
        "[RemapControllerMapHandler] Finished Setting all players controller maps categories to \"" + category + "\"", this);
}

void RemapControllerMapHandler::ApplyLayoutRuleset(const std::string& ruleSetTag) {
  engine::Log::info("[RemapControllerMapHandler] Activating Ruleset for all players: " + ruleSetTag, this);
  for (Player* p : ActionInput::current().regularPlayers()) {
    // Sets every flag, not just the matching one, so a tag that no rule set carries leaves them
    // all disabled. The layout is applied once the flags are final.
    for (auto& set : p->layoutManager().ruleSets()) set.enabled = set.tag == ruleSetTag;
    p->applyLayout();
  }
}

void RemapControllerMapHandler::OnControllerConnected(const engine::actions::ControllerEvent& e) {
  engine::Log::info("[RemapControllerMapHandler] New Controller connected: " + engine::enumName(e.kind) + " - " +
                        std::to_string(e.id),
                    this);
  // Other kinds of controller are only logged, and so is a joystick that arrives before a category
  // was requested.
  if (e.kind == engine::actions::ControllerKind::Joystick && activeMappingCategory_)
    UpdateControllerMapCategories(*activeMappingCategory_);
}

engine::Routine RemapControllerMapHandler::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx()};
  connectedToken_ =
      ActionInput::current().controllerConnected.add([this](const engine::actions::ControllerEvent& e) { OnControllerConnected(e); });
  if (Vt::Essentials::PlatformHelper::getPlatform() == engine::Platform::Switch) ApplyLayoutRuleset(kSwitchRules);
  // Picks up a category that SetControllerMaps stored before this handler existed. An unset or
  // empty one is skipped, so start-up then touches no maps and raises no event.
  if (activeMappingCategory_ && !activeMappingCategory_->empty()) UpdateControllerMapCategories(*activeMappingCategory_);
}

void RemapControllerMapHandler::onDestroyEx() {
  SingletonInitializationBehaviour<RemapControllerMapHandler>::onDestroyEx();
  ActionInput::current().controllerConnected.remove(connectedToken_);
  connectedToken_ = {};
  // Leaves all players without enabled maps and stores an empty category, which the awakeEx of a
  // later handler skips. A later request for the old category then counts as a change and is
  // applied.
  UpdateControllerMapCategories("");
}

Vt::Essentials::CheatGui::Cursor RemapControllerMapHandler::DrawDisabledActionMaps(Vt::Essentials::CheatGui::Cursor cursor) {
  const engine::gui::GuiContext* gui = engine::gui::GuiContext::current();
  const bool drawing = gui && gui->inPass();
  const float line = Vt::Essentials::CheatGui::lineHeight();
  // Space is allocated whether or not anything is drawn, so the returned cursor has moved equally
  // far in both cases: three disabled actions take four lines.
  const engine::Rect title = cursor.Allocate(line);
  if (drawing)
    engine::gui::label(title, "-----Disabled ActionMaps: (" + std::to_string(disabledActionMaps.size()) + "):");
  for (const auto& name : disabledActionMaps) {
    engine::Rect row = cursor.Allocate(line);
    // The width shrinks by the same amount as the shift, so the right edge stays put: x 10 and
    // width 300 become x 30 and width 280, both ending at 310.
    row.x += 20.0f;
    row.width -= 20.0f;
    if (drawing) engine::gui::label(row, name);
  }
  return cursor;
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
