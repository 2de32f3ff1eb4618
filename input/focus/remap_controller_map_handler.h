// Applies the active controller-map category to every player of the input library, keeps the
// actions scripts switched off, and tells listeners when the maps changed.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cheats/cheat_gui_cursor.h"
#include "engine/actions/action_input.h"
#include "engine/async/event.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::GameSDK::PlayerInput::Remap {

class RemapControllerMapHandler : public Vt::Essentials::SingletonInitializationBehaviour<RemapControllerMapHandler> {
  ENGINE_TYPE(RemapControllerMapHandler, "Vt.GameSDK.PlayerInput.Remap.RemapControllerMapHandler", InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<RemapControllerMapHandler>& t);
  static constexpr const char* kSwitchRules = "SwitchRules";

  RemapControllerMapHandler() = default;
  RemapControllerMapHandler(const RemapControllerMapHandler& o)
      : SingletonInitializationBehaviour<RemapControllerMapHandler>(o), logUpdateControllerMap(o.logUpdateControllerMap) {}

  engine::Event<> ControllerMapChanged;
  std::vector<std::string> disabledActionMaps;
  bool logUpdateControllerMap = false;

  // Applies the category now when the handler exists, else keeps it for its start-up. The
  // category already active is not applied again.
  static void SetControllerMaps(const std::string& map);
  static const std::optional<std::string>& activeMappingCategory() { return activeMappingCategory_; }

  // Switch the map elements of one action off / on again for every player (listed by name).
  void DisableActionMap(const std::string& actionName);
  void EnableActionMap(const std::string& actionName);
  void EnableAllAction();
  [[nodiscard]] bool ActionEnabled(std::string_view actionName) const;
  // The three calls above leave the event to their caller, once after all of them.
  void RaiseChangedEvent();

  // Debug-menu section: a title line with the count, then one indented line per action.
  Vt::Essentials::CheatGui::Cursor DrawDisabledActionMaps(Vt::Essentials::CheatGui::Cursor cursor);

  static void resetStatics();

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;

 private:
  void UpdateControllerMapCategories(const std::string& category);
  void ApplyLayoutRuleset(const std::string& ruleSetTag);
  void OnControllerConnected(const engine::actions::ControllerEvent& e);
  static void setElements(engine::actions::Player& player, std::string_view actionName, bool enabled);
  bool listed(std::string_view actionName) const;

  static inline std::optional<std::string> activeMappingCategory_;
  engine::EventToken connectedToken_;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
