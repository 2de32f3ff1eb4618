/*
 * Lets a level's survivors take decisions and assembles the scene objects behind the tactic state.
 * buildLevelTactics runs while the scene is built and gives one decisions part to both the
 * constructions service and LevelTacticsSetup. When the level's contents have been deserialized,
 * equip gives humanoids their perception and each survivor a character, a colour and a mark.
 * Decisions refer to those characters, so they are resolved after equip has added them, and
 * onFrame then checks once whether stored ones have to be brought back.
 */
#include "app/level_tactics_view.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/level_view.h"
#include "app/scene_ui.h"
#include "app/survivor_figure.h"
#include "app/tactic_screen.h"
#include "app/tactic_world.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/scene_registry.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/visuals/humanoid_palette.h"
#include "entities/visuals/humanoid_visualization.h"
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

namespace app {

namespace T = Morn::Tactics;
using Morn::Entities::Humanoid::PhysicsEntity_Humanoid;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;

namespace {

// A survivor's portrait for lists: a face under a cap in the survivor's colour.
std::shared_ptr<engine::Sprite> survivorIcon(engine::Color colour) {
  constexpr int n = 24;
  const engine::Color32 cap = engine::Color32::from(colour);
  const engine::Color32 skin{236, 196, 160, 255}, eye{40, 40, 48, 255};
  auto tex = std::make_shared<engine::Texture2D>(n, n, engine::Color32{0, 0, 0, 0});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Rows run top first; fx, fy in -1..1 with y up.
      const float fx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, fy = 1 - (static_cast<float>(y) + 0.5f) / n * 2;
      // Comparing squares saves the root: 0.55 is a radius of about 0.74, around a point a little
      // below the middle.
      const bool face = fx * fx + (fy + 0.1f) * (fy + 0.1f) < 0.55f;
      const bool capTop = fy > 0.15f && fx * fx + (fy - 0.15f) * (fy - 0.15f) < 0.6f;
      // The brim reaches further right than left, so the cap faces right.
      const bool brim = fy > 0.08f && fy < 0.25f && fx > -0.75f && fx < 0.95f;
      const bool eyes = fy > -0.2f && fy < -0.02f && (std::fabs(fx - 0.25f) < 0.08f || std::fabs(fx + 0.25f) < 0.08f);
      // The first match wins: the cap covers the face, and an eye is drawn just where there is
      // face behind it. Pixels that match nothing keep the transparent fill.
      if (capTop || brim) tex->setPixel(x, y, cap);
      else if (eyes && face) tex->setPixel(x, y, eye);
      else if (face) tex->setPixel(x, y, skin);
    }
  return engine::Sprite::create(tex, engine::Rect(0, 0, n, n));
}

}  // namespace

// The survivors are not there before the level has been deserialized, so the work waits for that
// callback.
void LevelTacticsSetup::onEnable() {
  Vt::GameSDK::SceneDeserializer::callOnSceneDeserialized(
      [this] {
        if (engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::getDeserializationRootObject())
          survivors_ = equip(*root);
        // Set even when there was no root object, so the decision check in onFrame is not held
        // back by it.
        equipped_ = true;
      },
      this);
}

// Waits over as many frames as the decision handler needs to appear, then does its check a single
// time.
void LevelTacticsSetup::onFrame() {
  if (!equipped_ || decisionsChecked_ || !decisionsPart) return;
  T::DecisionHandler* h = T::DecisionHandler::existingInstance();
  if (h == nullptr) return;
  decisionsChecked_ = true;
  // Decisions the handler already has waiting go first. The stored part is restored when the
  // handler has none saved and the part holds data, so it does not overwrite newer ones.
  if (h->hasPendingSavedDecisions()) {
    h->resolvePendingDecisions();
  } else if (!h->hasAnyDecisionSaved() && decisionsPart->storedData()) {
    decisionsPart->restore();
    h->resolvePendingDecisions();
  }
}

// Goes over the survivors three times: character data, then looks, then the SurvivorCharacter
// objects that refer to the data by id. Each pass skips what it finds in place, so a second call
// adds no second character, mark or object. The result counts the objects added, which can be
// fewer than the survivors.
int LevelTacticsSetup::equip(engine::SceneObject& root) {
  for (PhysicsEntity_Humanoid* h : root.getComponentsInChildren<PhysicsEntity_Humanoid>(true))
    T::addHumanoidPerception(h->sceneObject());
  T::AllCharactersLookup* all =
      T::AllCharactersLookup::doesSingletonInstanceExist() ? T::AllCharactersLookup::instance() : nullptr;
  // The humanoids have their perception by now; without the lookup it is the survivors' setup that
  // is left out.
  if (all == nullptr) {
    engine::Log::error("[LevelTactics] No character lookup: the survivors take no decisions");
    return 0;
  }
  const std::vector<PhysicsEntity_Protagonist*> survivors = root.getComponentsInChildren<PhysicsEntity_Protagonist>(true);
  // The characters first: a survivor's character registers when it is added.
  std::size_t n = 0;
  for (PhysicsEntity_Protagonist* s : survivors) {
    const std::string& id = s->sceneObject().name();
    // Counted before the check for a known character, so the colour follows the survivor's place
    // in the list: if the first is already known, the second still gets colour 1.
    const std::size_t colour = n++;
    if (all->getCharacter(id) != nullptr) continue;
    std::string key = "LC_SURVIVOR_";
    // The object's name is the id and, in capitals, the end of the text key: "Scout" gives
    // LC_SURVIVOR_SCOUT. The cast is needed because toupper is undefined for negative char values.
    for (char ch : id) key += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    T::Character& c = all->characters.emplace_back(
        id, key,
        std::vector<T::WaypointActionType>{T::WaypointActionType::Throw_Grenade, T::WaypointActionType::Shoot_Crossbow,
                                           T::WaypointActionType::Operate});
    // One colour for the survivor's shirt in the world, its marks and its portraits.
    c._mainColor = Morn::Entities::Visuals::HumanoidPalette::survivorShirt(colour);
    c._icon = survivorIcon(c._mainColor);
    // The figure the tactic screen's list shows.
    if (engine::SceneObject* figure = findSurvivorFigureTemplate(root.scene()))
      c._sequencePrefab = engine::Ref<engine::SceneObject>(figure);
  }
  // A mark in the survivor's colour over its head ties it to its entry on the tactic screen.
  auto tex = std::make_shared<engine::Texture2D>(16, 16, engine::Color32{0, 0, 0, 0});
  // Rows 0 to 7 are full, then each row loses a pixel at either end: 14 in row 8, 2 in row 14,
  // none in row 15. With the top row first, that is a marker pointing down at the head. It is
  // white so that each renderer can tint it.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (std::abs(2 * x - 15) <= 2 * (15 - y) - 1) tex->setPixel(x, y, {255, 255, 255, 255});
  // One sprite serves all the marks. 16 pixels at 16 / 0.35 pixels per unit make it 0.35 units
  // wide, and the pivot at the bottom middle puts its tip at the object's position.
  const std::shared_ptr<engine::Sprite> mark = engine::Sprite::create(tex, engine::Rect(0, 0, 16, 16), {0.5f, 0.0f}, 16.0f / 0.35f);
  for (PhysicsEntity_Protagonist* s : survivors) {
    const T::Character* c = all->getCharacter(s->sceneObject().name());
    if (c != nullptr)
      if (auto* look = s->sceneObject().getComponent<Morn::Entities::Visuals::HumanoidVisualization>())
        look->setShirtColor(c->mainColor());
    // The mark hangs from the capsule's lower body, not from the survivor's root object, so it
    // goes where that body goes.
    engine::RigidBody2D* body = s->capsule() ? s->capsule()->bottomRigidbody() : nullptr;
    if (c == nullptr || body == nullptr || body->sceneObject().transform().find("Mark") != nullptr) continue;
    engine::SceneObject& o = engine::SceneObject::create("Mark", &body->sceneObject().transform());
    o.transform().setLocalPosition({0.0f, 1.45f, 0.0f});
    auto& look = o.addComponent<engine::SpriteRenderer>();
    look.sprite = mark;
    look.color = c->mainColor();
    look.sortingOrder = 35;
  }
  int registered = 0;
  for (PhysicsEntity_Protagonist* s : survivors) {
    // A survivor that already has a SurvivorCharacter below it, even an inactive one, keeps that
    // one and is not counted.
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

// Takes in the screen, world and figure types as well, so one call covers what buildLevelTactics
// puts together.
void registerLevelTacticsTypes(engine::TypeRegistry& types) {
  types.add<LevelTacticsSetup>();
  registerTacticScreenTypes(types);
  registerTacticWorldTypes(types);
  registerSurvivorFigureTypes(types);
}

void buildLevelTactics(engine::SceneBuilder& b, const SceneFrame& f,
                       Vt::GameSDK::SceneConstruction::SceneConstructionsService& constructions,
                       const Vt::GameSDK::ConstructionView& view) {
  using Vt::Essentials::LayerStateTransition;
  using Sel = LayerStateTransition::StateSelector;
  auto& tactics = b.create("Tactics", &f.root->transform());
  tactics.addComponent<Morn::StimulusSystem::StimulusSystem>();
  tactics.addComponent<Morn::StimulusSystem::StimulusAgentHandler>();
  // The inject name and the name given to the registry have to be the same constant, since the
  // registry refers to the binding by it.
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
  // The first transition covers going straight from building to simulating. The second covers
  // leaving the tactic state for whichever state follows, so it names no target.
  decisions->autoStoreTransitions = {
      LayerStateTransition(kIngameLayer, Sel::Specific, Sel::Specific, kBuildMode, kSimulateMode),
      LayerStateTransition(kIngameLayer, Sel::Specific, Sel::Any, kTacticMode, "")};
  // The service and the setup share this one object: what the service stores in it is what onFrame
  // can restore, which two separate parts would break.
  constructions.addPart(decisions);
  b.create("Setup", &tactics.transform()).addComponent<LevelTacticsSetup>().decisionsPart = decisions;

  buildTacticScreen(b, f, tactics);
  buildTacticWorld(b, f, tactics, view);
}

}  // namespace app
