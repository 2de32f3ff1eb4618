#include "app/level_tactics_view.h"

#include <memory>
#include <string>
#include <vector>

#include "app/level_view.h"
#include "app/scene_ui.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/scene/scene_registry.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "framework/states/layer_state_transition.h"
#include "scenes/constructions/scene_constructions_service.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/service/scene_deserializer.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/characters/all_characters_lookup.h"
#include "tactics/characters/character_registry.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/characters/survivor_character.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/decisions/decision_invalidity_dictionary_binding.h"
#include "tactics/decisions/tactic_mode_decisions_savegame_handler.h"
#include "tactics/stimulus/stimulus_agent_handler.h"
#include "tactics/stimulus/stimulus_system.h"
#include "tactics/templates/tactics_templates.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/areas/waypoint.h"
#include "tactics/widgets/tactic_mode_widgets.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/graphic.h"
#include "framework/ui/visibility/state_visibility.h"

namespace app {

namespace T = Morn::Tactics;
using Morn::Entities::Humanoid::PhysicsEntity_Humanoid;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;

namespace {
constexpr const char* kSelectedCharacterBinding = "SelectedCharacter";
}  // namespace

void LevelTacticsSetup::onEnable() {
  Vt::GameSDK::SceneDeserializer::callOnSceneDeserialized(
      [this] {
        if (engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::getDeserializationRootObject())
          survivors_ = equip(*root);
        equipped_ = true;
      },
      this);
}

void LevelTacticsSetup::onFrame() {
  if (!equipped_ || decisionsChecked_ || !decisionsPart) return;
  T::DecisionHandler* h = T::DecisionHandler::existingInstance();
  if (h == nullptr) return;
  decisionsChecked_ = true;
  if (h->hasPendingSavedDecisions()) {
    h->resolvePendingDecisions();
  } else if (!h->hasAnyDecisionSaved() && decisionsPart->storedData()) {
    decisionsPart->restore();
    h->resolvePendingDecisions();
  }
}

int LevelTacticsSetup::equip(engine::SceneObject& root) {
  for (PhysicsEntity_Humanoid* h : root.getComponentsInChildren<PhysicsEntity_Humanoid>(true))
    T::addHumanoidPerception(h->sceneObject());
  T::AllCharactersLookup* all =
      T::AllCharactersLookup::doesSingletonInstanceExist() ? T::AllCharactersLookup::instance() : nullptr;
  if (all == nullptr) {
    engine::Log::error("[LevelTactics] No character lookup: the survivors take no decisions");
    return 0;
  }
  const std::vector<PhysicsEntity_Protagonist*> survivors = root.getComponentsInChildren<PhysicsEntity_Protagonist>(true);
  // The characters first: a survivor's character registers when it is added.
  for (PhysicsEntity_Protagonist* s : survivors) {
    const std::string& id = s->sceneObject().name();
    if (all->getCharacter(id) != nullptr) continue;
    all->characters.emplace_back(id, id,
                                 std::vector<T::WaypointActionType>{T::WaypointActionType::Throw_Grenade,
                                                                    T::WaypointActionType::Shoot_Crossbow,
                                                                    T::WaypointActionType::Operate});
  }
  int registered = 0;
  for (PhysicsEntity_Protagonist* s : survivors) {
    if (s->sceneObject().getComponentInChildren<T::SurvivorCharacter>(true) != nullptr) continue;
    // Named before it is enabled: the character registers on enable.
    engine::SceneObject& o = engine::SceneObject::create("Character", &s->transform());
    o.setActive(false);
    o.addComponent<T::SurvivorCharacter>().characterId = s->sceneObject().name();
    o.setActive(true);
    ++registered;
  }
  // Decisions read from "auto" before the survivors were there are read now.
  if (T::DecisionHandler* h = T::DecisionHandler::existingInstance()) h->resolvePendingDecisions();
  return registered;
}

bool TacticMoveButton::decideNext(Morn::Directions::Direction direction) {
  T::DecisionHandler* h = T::DecisionHandler::existingInstance();
  if (h == nullptr) return false;
  const T::DecisionHandler::OutstandingDecisionData next = h->getNextOutstandingDecisionData();
  T::Waypoint* waypoint = next.valid ? next.waypoint.get() : nullptr;
  if (waypoint == nullptr || next.character == nullptr) return false;
  T::WaypointDecisionSlot* slot = h->getBestMatchingDecisionSlot(*next.character, *waypoint);
  if (slot == nullptr) return false;
  for (T::AWaypointAction* a : h->getSlotAvailableWaypointActions(*slot)) {
    auto* move = dynamic_cast<T::WaypointActionDirection*>(a);
    if (move == nullptr || move->getDirection() != direction) continue;
    h->setWaypointDecision(*slot, move, false);
    return true;
  }
  engine::Log::warning("[LevelTactics] The waypoint offers no move that way");
  return false;
}

void TacticMoveButton::onClicked() { decideNext(direction); }

void TacticPromptText::onFrame() {
  T::DecisionHandler* h = T::DecisionHandler::existingInstance();
  if (h == nullptr) return;
  const T::DecisionHandler::OutstandingDecisionData next = h->getNextOutstandingDecisionData();
  std::string text = "Every survivor knows the way: resume";
  if (next.valid && next.character != nullptr) text = next.character->id() + " waits at the waypoint: choose a way";
  if (text == shown_) return;
  shown_ = text;
  if (auto* t = sceneObject().getComponent<engine::ui::Text>()) t->setText(text);
}

void registerLevelTacticsTypes(engine::TypeRegistry& types) {
  types.add<LevelTacticsSetup>();
  types.add<TacticMoveButton>();
  types.add<TacticPromptText>();
}

void buildLevelTactics(engine::SceneBuilder& b, const SceneFrame& f,
                       Vt::GameSDK::SceneConstruction::SceneConstructionsService& constructions) {
  using Vt::Essentials::LayerStateTransition;
  using Sel = LayerStateTransition::StateSelector;
  auto& tactics = b.create("Tactics", &f.root->transform());
  tactics.addComponent<Morn::StimulusSystem::StimulusSystem>();
  tactics.addComponent<Morn::StimulusSystem::StimulusAgentHandler>();
  b.create(kSelectedCharacterBinding, &tactics.transform())
      .addComponent<T::CharacterRootBinding>()
      .setInjectName(kSelectedCharacterBinding);
  tactics.addComponent<T::CharacterRegistry>().selectedCharacterBindingName = kSelectedCharacterBinding;
  tactics.addComponent<T::AllCharactersLookup>();
  tactics.addComponent<T::LevelAmmunitionHandler>();
  b.create("InvalidReasons", &tactics.transform()).addComponent<T::DecisionInvalidityDictionaryBinding>();
  b.create("Decisions", &tactics.transform()).addComponent<T::DecisionHandler>();

  // The decisions are live in the handler at any time: every capture stores them afresh, and
  // leaving the tactic state stores them, so a run's reset keeps what the player decided.
  auto decisions = std::make_shared<T::TacticModeDecisionsSavegameHandler>();
  decisions->saveStoreRule = [] { return true; };
  decisions->autoStoreTransitions = {
      LayerStateTransition(kIngameLayer, Sel::Specific, Sel::Specific, kBuildMode, kSimulateMode),
      LayerStateTransition(kIngameLayer, Sel::Specific, Sel::Any, kTacticMode, "")};
  constructions.addPart(decisions);
  b.create("Setup", &tactics.transform()).addComponent<LevelTacticsSetup>().decisionsPart = decisions;

  // The tactic panel, shown only in the tactic state.
  auto& shown = b.create("TacticPanelVisibility", &f.canvas->transform());
  engine::RectTransform& rt = shown.addRectTransform();
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  rt.setSizeDelta({0, 0});
  shown.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition =
      std::string(kIngameLayer) + ":" + kTacticMode;
  auto& panel = b.create("TacticPanel", &shown.transform());
  engine::RectTransform& prt = panel.addRectTransform();
  prt.setAnchorMin({0, 0});
  prt.setAnchorMax({1, 1});
  prt.setSizeDelta({0, 0});
  panel.setActive(false);
  auto& prompt = label(b, panel, "TacticPrompt", "", {0, kTacticPanelY + 56}, {520, 36}, 22);
  prompt.sceneObject().addComponent<TacticPromptText>();
  auto moveButton = [&](const char* name, const char* caption, float x, Morn::Directions::Direction d) {
    auto& o = button(b, panel, name, caption, {x, kTacticPanelY});
    place(o, {x, kTacticPanelY}, {130, 50});
    o.addComponent<TacticMoveButton>().direction = d;
  };
  moveButton("TacticLeft", "Go left", kTacticLeftX, Morn::Directions::Direction::Left);
  moveButton("TacticRight", "Go right", kTacticRightX, Morn::Directions::Direction::Right);
  auto& resume = button(b, panel, "TacticResume", "Resume", {kTacticResumeX, kTacticPanelY});
  place(resume, {kTacticResumeX, kTacticPanelY}, {130, 50});
  auto& r = resume.addComponent<T::AllCriticalDecisionsHandeledLayerButton>();
  r.layer = kIngameLayer;
  r.state = kSimulateMode;
  r.tacticState = Vt::Essentials::LayerState(kIngameLayer, kTacticMode);
}

}  // namespace app
