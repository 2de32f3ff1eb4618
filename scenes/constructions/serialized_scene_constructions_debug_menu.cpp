// The prepared constructions of a level file in the debug menu: a button each, loading it.
#include "core/cheats/cheat_gui_attributes.h"
#include "core/debug/cheat_menu/cheat_gui_hotkey.h"
#include "engine/base/log.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_context.h"
#include "engine/scene/instantiate.h"
#include "framework/states/state_manager.h"
#include "scenes/constructions/scene_construction.h"
#include "scenes/constructions/scene_constructions_service.h"

namespace Vt::GameSDK::SceneConstruction {

// Registers the method as custom menu content: it takes a cursor, draws its own rows and returns
// the cursor moved past them.
void SerializedSceneConstructions::reflect(engine::TypeBuilder<SerializedSceneConstructions>& t) {
  t.method("ListConstructions", &SerializedSceneConstructions::ListConstructions, {"cursor"})
      .attr(Essentials::CheatGui::CheatGuiCustomContent{});
}

// Only an untagged object gets the menu's tag; one that already has another tag keeps it.
void SerializedSceneConstructions::onStart() {
  if (sceneObject().tag() == "Untagged") sceneObject().setTag(Essentials::CheatGui::CheatGuiHotkey::kCheatableTag);
}

// A manager with the configured name wins. The result may be null, which loadAllowed takes as "not
// allowed".
Essentials::StateManager* SerializedSceneConstructions::loadStateManager() const {
  for (auto* m : engine::findObjectsOfType<Essentials::StateManager>())
    if (m->sceneObject().name() == stateManagerName) return m;
  // Our level scenes name their state manager plainly: the constructions' own one decides.
  auto* scene = engine::findObjectOfType<SceneConstructionsService>();
  return scene ? scene->stateManager() : nullptr;
}

// One listed layer and state pair that is set is enough. A query that reports an error does not
// count, and an empty list never allows loading.
bool SerializedSceneConstructions::loadAllowed() const {
  Essentials::StateManager* states = loadStateManager();
  if (!states) return false;
  for (const auto& s : loadAllowedLayerStates) {
    bool error = false;
    if (states->isSet(s.Layer, s.State, error) && !error) return true;
  }
  return false;
}

// The first entry with the name decides: if it has no data the result is false, even when a later
// entry shares the name. True means the construction was handed to the handler, with the undo
// stack to be cleared.
bool SerializedSceneConstructions::loadListed(const std::vector<SceneConstruction>& list, const std::string& name) {
  auto* scene = engine::findObjectOfType<SceneConstructionsService>();
  if (!scene) return false;
  for (const SceneConstruction& c : list)
    if (c.ConstructionName == name) {
      if (!c.ConstructionData) return false;
      scene->handler().loadConstruction(c, true);
      return true;
    }
  return false;
}

Essentials::CheatGui::Cursor SerializedSceneConstructions::ListConstructions(Essentials::CheatGui::Cursor cursor) {
  const engine::gui::GuiContext* gui = engine::gui::GuiContext::current();
  // Rows are allocated outside a drawing pass too, so the returned cursor has moved by the same
  // height either way. Two constructions and one editor construction take four rows, the heading
  // included.
  const bool drawing = gui && gui->inPass();
  const float buttonHeight = Essentials::CheatGui::buttonHeight();
  if (!loadAllowed()) {
    const engine::Rect row = cursor.Allocate(buttonHeight);
    if (drawing) engine::gui::label(row, "Not in Build Mode!");
    return cursor;
  }
  // Loading replaces the bridge the rows are drawn over: it waits until they are done.
  const std::vector<SceneConstruction>* chosenList = nullptr;
  std::string chosen;
  auto rows = [&](const std::vector<SceneConstruction>& list) {
    for (const SceneConstruction& c : list) {
      const engine::Rect row = cursor.Allocate(buttonHeight);
      if (drawing && engine::gui::button(row, c.ConstructionName)) {
        // A click is only noted here. The list is remembered along with the name because both
        // lists may hold a construction of the same name.
        chosenList = &list;
        chosen = c.ConstructionName;
      }
    }
  };
  rows(sceneConstructions);
  if (!sceneConstructions_Editor.empty()) {
    const engine::Rect row = cursor.Allocate(buttonHeight);
    if (drawing) engine::gui::label(row, "EDITOR CONSTRUCTIONS:");
    rows(sceneConstructions_Editor);
  }
  if (chosenList) (void)loadListed(*chosenList, chosen);
  return cursor;
}

}  // namespace Vt::GameSDK::SceneConstruction
