/*
 * Assembles a level's scripted tutorial: an instruction machine with a CSV script as its source
 * and a handler object per instruction, plus the ghosts, pointer and advice line the player sees.
 * Advice travels through the state manager, where the text layer's state is the advice itself,
 * polled by LevelTutorialText. buildLevelScript looks up StateManager and BridgeServices under the
 * root, so both must be built first; without them the advice line stays idle and the ghosts have
 * no link template.
 */
#include "app/level_script_view.h"

#include "app/tactic_screen.h"

#include <cmath>
#include <memory>

#include "app/level_view.h"
#include "app/scene_ui.h"
#include "app/tactic_screen.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_registry.h"
#include "core/localisation/localizer.h"
#include "core/ui_texts/localized_format.h"
#include "engine/ui/graphic.h"
#include "framework/ui/texts/ui_text.h"
#include "framework/states/layer_definition.h"
#include "framework/ui/visibility/visibility.h"
#include "levels/instruction_machine/coroutine_instruction_dispatcher.h"
#include "levels/instruction_machine/handlers/construction_instruction_handlers.h"
#include "levels/instruction_machine/handlers/flow_instruction_handlers.h"
#include "levels/instruction_machine/handlers/ghost_vidade_instruction_handlers.h"
#include "levels/instruction_machine/handlers/layer_state_instruction_handlers.h"
#include "levels/instruction_machine/handlers/tactic_instruction_handlers.h"
#include "levels/instruction_machine/handlers/vidade_instruction_handlers.h"
#include "levels/instruction_machine/instruction_machine_handler_csv.h"
#include "levels/instruction_machine/machine.h"
#include "levels/sequences/enter_sequence_context_on_layer_state_set.h"
#include "levels/tutorial/ghost_vidade_handler.h"
#include "levels/tutorial/tutorial_highlight_position.h"

namespace app {

namespace IM = Vt::GameSDK::InstructionMachine;
namespace L = Vt::GameSDK::Levels;
using Vt::Essentials::LayerStateTransition;

void LevelTutorialText::onFrame() {
  Vt::Essentials::StateManager* m = states.get();
  if (!m) return;
  const std::string& now = m->getState(kTutorialTextLayer);
  const Vt::Essentials::LanguageId language = Vt::Essentials::currentLanguage();
  // The first pass always writes, even if the state equals the remembered text. The language is
  // compared too, so switching it retranslates advice that is already on screen.
  if (!first_ && now == shown_ && language == shownLanguage_) return;
  first_ = false;
  shown_ = now;
  shownLanguage_ = language;
  // A script names its advice by text id; any other text is shown as it stands.
  const bool key = now.rfind(Vt::Essentials::Localizer::identifierPrefix, 0) == 0;
  // Only looked-up text is unescaped; a state without the id prefix at its very start is shown
  // raw. If the text component is missing, the state still counts as shown.
  if (auto* text = getComponent<engine::ui::Text>())
    text->setText(key ? Vt::Essentials::unescapeForUi(Vt::Essentials::Localizer::text(now)) : now);
}

void registerLevelScriptTypes(engine::TypeRegistry& types) { types.add<LevelTutorialText>(); }

namespace {

template <class H>
H& handler(engine::SceneBuilder& b, engine::SceneObject& parent, const char* instruction) {
  // Each handler gets a child object of its own, named like the instruction it serves. It is
  // returned so that callers can set further fields, such as the binding names.
  auto& h = b.create(instruction, &parent.transform()).addComponent<H>();
  h.instructionName = instruction;
  return h;
}

// Pale, see-through geometry: ghosts draw through the world renderers like the bridge does.
constexpr engine::Color kGhost{0.95f, 0.97f, 1.0f, 0.45f};

std::shared_ptr<engine::Mesh> discMesh(float radius, int segments) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices.push_back({0, 0, 0});
  for (int i = 0; i < segments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    mesh->vertices.push_back({radius * std::cos(a), radius * std::sin(a), 0});
  }
  // A fan around vertex 0, the centre, with the rim from 1 on. The modulo closes it: with 16
  // segments the last triangle is 0, 16, 1, where plain counting would ask for a vertex 17 that
  // does not exist.
  for (int i = 0; i < segments; ++i) mesh->triangles.insert(mesh->triangles.end(), {0, 1 + i, 1 + (i + 1) % segments});
  mesh->colors.assign(mesh->vertices.size(), kGhost);
  return mesh;
}

// A unit bar along x from the origin: the ghost handler scales it to the link's length.
std::shared_ptr<engine::Mesh> barMesh(float halfWidth) {
  auto mesh = std::make_shared<engine::Mesh>();
  // halfWidth lies on both sides of the x axis, so 0.1 gives a bar 0.2 thick; the two triangles
  // share the diagonal from corner 0 to corner 2.
  mesh->vertices = {{0, -halfWidth, 0}, {1, -halfWidth, 0}, {1, halfWidth, 0}, {0, halfWidth, 0}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  mesh->colors.assign(4, kGhost);
  return mesh;
}

void buildGhosts(engine::SceneBuilder& b, const SceneFrame& f) {
  auto& o = b.create("GhostBridge", &f.root->transform());
  auto& templates = b.create("GhostTemplates", &o.transform());
  // The inactive parent keeps the templates themselves out of sight.
  templates.setActive(false);
  auto& joint = b.create("GhostJoint", &templates.transform());
  auto& jr = joint.addComponent<engine::MeshRenderer>();
  jr.mesh = discMesh(0.22f, 16);
  // One above the links' 3, so the discs cover the bar ends that meet in a joint.
  jr.sortingOrder = 4;
  auto& link = b.create("GhostLink", &templates.transform());
  auto& lr = link.addComponent<engine::MeshRenderer>();
  lr.mesh = barMesh(0.1f);
  lr.sortingOrder = 3;

  auto& ghosts = o.addComponent<L::GhostVidadeHandler>();
  auto jointConfig = std::make_shared<Vt::VavaveReriRIZ::VidadeJointElementConfig>();
  // The material table accepts ids from 1 up, so 0 cannot clash with a link material read from it.
  jointConfig->id = 0;
  ghosts.materialMapping.push_back({jointConfig, &joint});
  // Only the road material gets a ghost link. If the services, the materials or the road are
  // absent, the mapping holds joints alone.
  if (engine::Transform* services = f.root->transform().find("BridgeServices"))
    if (auto* materials = services->sceneObject().getComponent<LevelMaterials>())
      if (materials->road) ghosts.materialMapping.push_back({materials->road, &link});
}

void buildPointer(engine::SceneBuilder& b, const SceneFrame& f, engine::Camera* camera) {
  auto& pointer = b.create("TutorialPointer", &f.canvas->transform());
  place(pointer, {0, 0}, {56, 56});
  auto& position = pointer.addComponent<L::TutorialHighlightPosition>();
  position.camera = camera;
  position.liveUpdate = true;  // the anchor moves on screen with the camera
  pointer.addComponent<L::TutorialHighlightPositionFocusedObjectActiveVisibility>();
  // The arrow points up from below its target; the highlight turns the whole pointer.
  auto& arrow = b.create("Arrow", &pointer.transform());
  // The shaft spans -54 to -14 and the head below -15 to 3, so they join with a pixel of overlap
  // and the tip lies near the pointer's centre.
  place(arrow, {0, -34}, {18, 40});
  auto& shaft = arrow.addComponent<engine::ui::Image>();
  shaft.color = engine::Color{1.0f, 0.62f, 0.1f, 1};
  shaft.pointerTarget = false;  // the pointer lies over what the player should press
  auto& head = b.create("ArrowHead", &pointer.transform());
  place(head, {0, -6}, {40, 18});
  auto& tip = head.addComponent<engine::ui::Image>();
  tip.color = engine::Color{1.0f, 0.62f, 0.1f, 1};
  tip.pointerTarget = false;
}

}  // namespace

void buildLevelScript(engine::SceneBuilder& b, const SceneFrame& f, engine::Camera* camera) {
  Vt::Essentials::StateManager* states = nullptr;
  if (engine::Transform* t = f.root->transform().find("StateManager"))
    states = t->sceneObject().getComponent<Vt::Essentials::StateManager>();
  if (states) {
    // The text layer is the one LevelTutorialText polls. Without a state manager neither layer is
    // added, but the rest is still built.
    for (const char* layer : {kTutorialHighlightLayer, kTutorialTextLayer}) {
      Vt::Essentials::LayerDefinitionSettings s;
      s.layer = layer;
      s.state = "";
      states->layerDefinitions.push_back(Vt::Essentials::LayerDefinition(s));
    }
  }

  auto& scripts = b.create("LevelScript", &f.root->transform());
  scripts.addComponent<IM::Machine>();
  scripts.addComponent<IM::CoroutineInstructionDispatcher>();
  auto& runner = scripts.addComponent<InstructionMachineHandler_CSV>();
  runner.instructionBlocksSources = {kTutorialScript};
  // The string is the instruction's name and the type is what carries it out, so renaming one here
  // means changing the scripts that use it.
  handler<IM::SetLayerStateCoroutineInstructionHandler>(b, scripts, "SetLayerState");
  handler<WaitLayerStateSetCoroutineInstructionHandler>(b, scripts, "WaitLayerStateSet");
  handler<IM::WaitCoroutineInstructionHandler>(b, scripts, "Wait");
  handler<IM::GotoCoroutineInstructionHandler>(b, scripts, "Goto");
  handler<IM::EndCoroutineInstructionHandler>(b, scripts, "End");
  handler<IM::WaitForVidadeLinksCoroutineInstructionHandler>(b, scripts, "WaitForVidadeLinks");
  handler<IM::WaitForVidadeBreakCoroutineInstructionHandler>(b, scripts, "WaitForVidadeBreak");
  handler<IM::WaitForVidadeClearedCoroutineInstructionHandler>(b, scripts, "WaitForVidadeCleared");
  handler<IM::ShowGhostVidadeCoroutineInstructionHandler>(b, scripts, "ShowGhostVidade");
  handler<IM::ClearGhostVidadeCoroutineInstructionHandler>(b, scripts, "ClearGhostVidade");
  handler<IM::LoadConstructionCoroutineInstructionHandler>(b, scripts, "LoadConstruction");
  handler<IM::ClearConstructionCoroutineInstructionHandler>(b, scripts, "ClearConstruction");
  // Tactic-mode lessons, over the tactic screen's selection.
  auto& waitDecision = handler<IM::WaitDecisionSelectedCoroutineInstructionHandler>(b, scripts, "WaitDecisionSelected");
  // The handlers refer to the tactic screen's selection by binding name, so no pointer to the
  // screen is needed, but the names must stay the ones it uses.
  waitDecision.selectedCharacterBindingName = kSelectedCharacterBinding;
  waitDecision.selectedWaypointBindingName = kSelectedWaypointBinding;
  auto& waitSlot = handler<IM::WaitDecisionSlotSelectedCoroutineInstructionHandler>(b, scripts, "WaitDecisionSlotSelected");
  waitSlot.selectedCharacterBindingName = kSelectedCharacterBinding;
  waitSlot.selectedWaypointBindingName = kSelectedWaypointBinding;
  waitSlot.selectedDecisionSlotBindingName = kSelectedSlotBinding;
  handler<IM::WaitWaypointSelectedCoroutineInstructionHandler>(b, scripts, "WaitWaypointSelected").selectedWaypointBindingName =
      kSelectedWaypointBinding;
  auto& selectSlot = handler<IM::SelectDecisionSlotCoroutineInstructionHandler>(b, scripts, "SelectDecisionSlot");
  selectSlot.selectedCharacterBindingName = kSelectedCharacterBinding;
  selectSlot.selectedWaypointBindingName = kSelectedWaypointBinding;
  selectSlot.selectedDecisionSlotBindingName = kSelectedSlotBinding;

  // The level is entered once its file is read and building starts.
  auto& enter = scripts.addComponent<L::EnterSequenceContextOnLayerStateSet>();
  L::EnterSequenceContextOnLayerStateSet::LayerStateSequenceContextMapping m;
  // Both ends are fixed: only loading to building matches, so coming back to building from a run
  // does not enter the level again.
  m.transition = LayerStateTransition(kIngameLayer, LayerStateTransition::StateSelector::Specific,
                                      LayerStateTransition::StateSelector::Specific, "Loading", kBuildMode);
  m.context = L::SequencesHandler::SequenceContext::EnteredLevel;
  m.delay = true;
  enter.mapping = {m};

  buildGhosts(b, f);
  buildPointer(b, f, camera);
  // Right of the build menu and below the level line, so neither covers the other.
  auto& advice = label(b, *f.canvas, "TutorialText", "", {90, 112}, {600, 90}, 20);
  // The label covers 600 by 90 pixels of the level, from x -210 to 390, so clicks must pass
  // through it.
  advice.pointerTarget = false;
  // states may be null here; onFrame then returns at once and the label keeps its initial text.
  advice.sceneObject().addComponent<LevelTutorialText>().states = states;
}

}  // namespace app
