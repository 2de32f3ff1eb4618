/*
 * Gathers the scene's construction from its part handlers and spreads a stored one back over them.
 * Blocks and handlers are matched by type key, so the parts need not know one another. Capturing,
 * loading and restoring first cancel any manipulation in progress. Layer changes make the parts
 * store themselves, and returning to snapshot 0 can restore what they stored.
 */
#include "scenes/constructions/scene_constructions_handler.h"

#include <algorithm>

#include "input/manipulation/element_manipulation_lock.h"
#include "vidade/history/change_history.h"

namespace Vt::GameSDK::SceneConstruction {

namespace {

// A link being dragged or a joint being moved would otherwise be captured half-done.
void cancelManipulations() {
  if (ElementManipulationLock::IsLocked()) ElementManipulationLock::CancelAll();
}

}  // namespace

// The whole transition must equal a listed one; a match of the layer alone is not enough.
bool ASceneConstructionHandler::shouldStore(const Essentials::LayerStateTransition& transition) const {
  return std::find(autoStoreTransitions.begin(), autoStoreTransitions.end(), transition) != autoStoreTransitions.end();
}

SceneConstruction SceneConstructionsHandler::getCurrentConstruction(const std::string& name) {
  cancelManipulations();
  SceneConstruction out;
  for (const auto& h : sceneConstructionHandlers) {
    // A part that declines to store now still contributes the data it stored earlier, if it has
    // some.
    if (h->shouldStore()) h->store();
    // A part without stored data adds no block, so a later load leaves that part cleared.
    if (h->storedData()) {
      SceneConstructionData d;
      d.ConstructionType = h->constructionHandlerType();
      d.ConstructionData = h->storedData();
      out.ConstructionData->push_back(std::move(d));
    }
  }
  const auto first = name.find_first_not_of(" \t\r\n\f\v");
  const auto last = name.find_last_not_of(" \t\r\n\f\v");
  // Surrounding white space is trimmed: in "  auto " first is 2 and last is 5, so substr(2, 4)
  // gives "auto". A blank name has no such positions and becomes empty, as substr() would throw
  // for npos.
  out.ConstructionName = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
  return out;
}

void SceneConstructionsHandler::loadConstruction(const SceneConstruction& construction, bool clearUndoStack) {
  cancelManipulations();
  // Clearing comes before the blocks are read, so parts the construction does not mention end up
  // empty instead of keeping the old content.
  clearConstruction(false);
  if (clearUndoStack) Undo::ChangeHistory::clearHistory();
  // An invalid construction therefore leaves an empty scene, which is how a level with nothing
  // stored starts.
  if (!construction.ConstructionData) return;
  for (const SceneConstructionData& block : *construction.ConstructionData) {
    for (const auto& h : sceneConstructionHandlers) {
      // A block whose key matches no handler is passed over without an error, and the first
      // handler with the key takes the block.
      if (h->constructionHandlerType() != block.ConstructionType) continue;
      h->load(block.ConstructionData);
      break;
    }
  }
}

void SceneConstructionsHandler::restoreConstruction() {
  cancelManipulations();
  for (const auto& h : sceneConstructionHandlers) h->restore();
}

void SceneConstructionsHandler::clearConstruction(bool undoable) {
  for (const auto& h : sceneConstructionHandlers) h->clear(undoable);
}

bool SceneConstructionsHandler::hasAnyDataToSave() const {
  for (const auto& h : sceneConstructionHandlers)
    if (h->hasDataToSave()) return true;
  return false;
}

// Stores the parts without asking shouldStore(), unlike getCurrentConstruction().
void SceneConstructionsHandler::storeAll() {
  for (const auto& h : sceneConstructionHandlers) h->store();
}

void SceneConstructionsHandler::onLayerStateChanged(const Essentials::LayerStateTransition& transition) {
  // Only a change of a layer the parts are stored on (the run's) ends a link in progress; other
  // layers of the scene (a tutorial's advice, its pointer) change under the player's hand.
  const bool storedLayer = std::any_of(sceneConstructionHandlers.begin(), sceneConstructionHandlers.end(), [&](const auto& h) {
    // Just the layer is compared here: a part that stores on some change of layer "Ingame" makes
    // any change of "Ingame" cancel a drag, even one that stores nothing.
    return std::any_of(h->autoStoreTransitions.begin(), h->autoStoreTransitions.end(),
                       [&](const Essentials::LayerStateTransition& t) { return t.Layer == transition.Layer; });
  });
  if (storedLayer) cancelManipulations();
  for (const auto& h : sceneConstructionHandlers)
    if (h->shouldStore(transition)) h->store();
}

void SceneConstructionsHandler::afterSnapshotRestored(int snapshotId) {
  // Other snapshots leave the parts alone, and so does snapshot 0 while mustRestoreOnStep0 is off.
  if (snapshotId == 0 && mustRestoreOnStep0) restoreConstruction();
}

}  // namespace Vt::GameSDK::SceneConstruction
