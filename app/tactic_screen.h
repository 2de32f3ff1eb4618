// The tactic screen of the level scene, shown in the tactic state: the survivors' list with
// their figures and grenades, the selected waypoint's decision slots over the time bar, the
// selected slot's action choices, the slots that still wait for a decision, the aim handle
// over the waypoint with the throw's preview line, and Resume. Mouse and touch press the
// buttons and drag the handle.
#pragma once
#include <string>

#include "core/localisation/localizer.h"
#include "engine/core/host_behaviour.h"
#include "framework/states/state_manager.h"
#include "framework/ui/texts/ui_text.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/decisions/decision_validity.h"
#include "tactics/selection/decision_slot_bindings.h"
#include "tactics/selection/waypoint_root_binding.h"

namespace engine {
class SceneBuilder;
class TypeRegistry;
}  // namespace engine

namespace app {

struct SceneFrame;

// Binding names the screen's widgets share.
inline constexpr const char* kSelectedCharacterBinding = "SelectedCharacter";
inline constexpr const char* kSelectedWaypointBinding = "SelectedWaypoint";
inline constexpr const char* kSelectedSlotBinding = "SelectedSlot";

// Positions (pixels from the screen centre) for scripted input and the layout.
inline constexpr float kTacticSurvivorsX = -530.0f;
inline constexpr float kTacticSurvivorsTopY = 190.0f;
inline constexpr float kTacticSurvivorStepY = -84.0f;
inline constexpr float kTacticSlotsY = -285.0f;
inline constexpr float kTacticSlotWidth = 70.0f;
inline constexpr float kTacticSlotSpacing = 6.0f;
inline constexpr float kTacticSlotPadding = 10.0f;
inline constexpr float kTacticOptionsY = -200.0f;
inline constexpr float kTacticOptionWidth = 92.0f;
inline constexpr float kTacticOptionSpacing = 10.0f;
inline constexpr float kTacticResumeX = 330.0f;
inline constexpr float kTacticResumeY = -285.0f;
inline constexpr float kTacticWaitingX = 455.0f;
inline constexpr float kTacticWaitingTopY = 136.0f;
inline constexpr float kTacticWaitingStepY = -46.0f;
// UI units per aim unit of the handle (its largest distance is one aim unit).
inline constexpr float kTacticAimScale = 110.0f;

// The x of slot `index` (0..4; 5 the extra slot) in the slot row, from the screen centre.
[[nodiscard]] float tacticSlotX(int index);
// The x of option `index` of `count` in the option row, from the screen centre.
[[nodiscard]] float tacticOptionX(int index, int count);

// Lays out what the list creators put below its object, which have no layout of their own:
// slot widgets by their slot's index, or the direct children in a row or a column.
class TacticRowLayout : public engine::HostBehaviour {
  ENGINE_TYPE(TacticRowLayout, "App.TacticRowLayout", engine::HostBehaviour)

 public:
  enum class Arrange { SlotsByIndex, ChildrenInARow, ChildrenInAColumn };
  Arrange arrange = Arrange::ChildrenInARow;
  // Row: option entries centred; column: entries down from the top.
  float step = kTacticOptionWidth + kTacticOptionSpacing;

 protected:
  void onLateFrame() override;

 private:
  void placeSlots(engine::Transform& t, int depth);
};

// Leaving the tactic state drops the slots the screen shows, at once and before the run's
// reset reads the decisions back into new slots: the selected slot is cleared and the screen
// hidden, so no binding keeps a slot that is about to go. The selected survivor and waypoint
// are cleared too, so that the next stop selects them afresh and with them the slot that
// survivor waits for then (the slot follows only their changes); a stop that finds them
// selected already selects that slot itself.
class TacticSelectionReset : public engine::HostBehaviour {
  ENGINE_TYPE(TacticSelectionReset, "App.TacticSelectionReset", engine::HostBehaviour)

 public:
  engine::Ref<engine::SceneObject> screen;
  engine::Ref<Morn::Tactics::DecisionSlotRootBinding_Extended> selectedSlot;
  engine::Ref<Morn::Tactics::CharacterRootBinding> selectedCharacter;
  engine::Ref<Morn::Tactics::WaypointRootBinding> selectedWaypoint;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  void onLayerStateChanged(const Vt::Essentials::LayerStateTransition& t);
  void selectWaitingSlot();
  engine::Ref<Vt::Essentials::StateManager> states_;
};

// The short name of an action on a slot or an option ("Left", "Right", "Throw", "Shoot", ...).
class WaypointActionCaptionText : public Vt::Essentials::UIText<Morn::Tactics::ActionBinding, Vt::Essentials::Localizer> {
  ENGINE_TYPE(WaypointActionCaptionText, "App.WaypointActionCaptionText",
              Vt::Essentials::UIText<Morn::Tactics::ActionBinding, Vt::Essentials::Localizer>)

 public:
  std::string getText() override;
};

// A waiting slot's line in the waiting list: "Mira, slot 1: choose an action" (or "decided"
// once the player has filled it).
class InvalidSlotText : public Vt::Essentials::UIText<Morn::Tactics::SlotBinding,
                                                     Vt::Essentials::IBindingOf<Morn::Tactics::DecisionValidity>,
                                                     Vt::Essentials::Localizer> {
  ENGINE_TYPE(InvalidSlotText, "App.InvalidSlotText",
              Vt::Essentials::UIText<Morn::Tactics::SlotBinding, Vt::Essentials::IBindingOf<Morn::Tactics::DecisionValidity>,
                                     Vt::Essentials::Localizer>)

 public:
  std::string getText() override;
};

// The screen's headline: who waits for which slot, what the selected slot asks for, or that
// the run can resume.
// Below an interaction option: what is left of its ammunition ("3 bolts", "1 grenade"), empty
// for actions that need none; follows the amount as the runs spend and restore it.
class OptionAmmunitionText : public engine::HostBehaviour {
  ENGINE_TYPE(OptionAmmunitionText, "App.OptionAmmunitionText", engine::HostBehaviour)

 public:
  // "3 bolts"; empty without an entry for the type.
  [[nodiscard]] static std::string describe(Morn::Tactics::WaypointActionType type, int32_t amount);

 protected:
  void onFrame() override;

 private:
  Morn::Tactics::WaypointActionType shownType_ = Morn::Tactics::WaypointActionType::Move;
  int32_t shownAmount_ = -1;
  bool shownAny_ = false;
  Vt::Essentials::LanguageId shownLanguage_ = Vt::Essentials::LanguageId::None;
};

class TacticPromptText : public engine::HostBehaviour {
  ENGINE_TYPE(TacticPromptText, "App.TacticPromptText", engine::HostBehaviour)

 protected:
  void onFrame() override;

 private:
  const char* shownKey_ = nullptr;
  const Morn::Tactics::Character* shownCharacter_ = nullptr;
  Vt::Essentials::LanguageId shownLanguage_ = Vt::Essentials::LanguageId::None;
};

void registerTacticScreenTypes(engine::TypeRegistry& types);
// The selection bindings and the selection rules below `services` (always active), the screen
// below the canvas (shown in the tactic state) and the preview line in the world.
void buildTacticScreen(engine::SceneBuilder& b, const SceneFrame& frame, engine::SceneObject& services);

}  // namespace app
