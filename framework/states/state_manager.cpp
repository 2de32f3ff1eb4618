/*
 * Changes and queries the current state of named layers. A change finds the layer's definition,
 * lets it produce a transition and, if that is valid, passes it to the subscribers and then to
 * setChanged(). A failed lookup logs an error and leaves everything as it was. Start-up reports
 * duplicate names before it initialises the definitions, and disabling resets them.
 */
#include "framework/states/state_manager.h"

#include <algorithm>

#include "engine/base/log.h"

namespace Vt::Essentials {

namespace {
// The getters return references, so their fallback must outlive the call; a temporary would
// dangle.
const std::string& emptyString() {
  static const std::string empty;
  return empty;
}
}  // namespace

// The pointer refers into layerDefinitions, so do not keep it across changes to that list.
LayerDefinition* StateManager::findLayer(const std::string& layer) {
  for (LayerDefinition& def : layerDefinitions)
    if (def.layer() == layer) return &def;
  engine::Log::error("[StateManager] Tried to get state of layer \"" + layer + "\" which is not defined!", this);
  return nullptr;
}

void StateManager::set(const std::string& layer, const std::string& state, bool oldStateToStack) {
  LayerDefinition* def = findLayer(layer);
  if (!def) return;
  LayerStateTransition transition = def->setState(state, oldStateToStack);
  // An invalid transition means nothing changed: no subscriber is called and setChanged() is
  // skipped.
  if (!transition.valid()) return;
  deliver(transition, false);
}

void StateManager::setFromStack(const std::string& layer) {
  LayerDefinition* def = findLayer(layer);
  if (!def) return;
  LayerStateTransition transition = def->setFromStack();
  if (!transition.valid()) return;
  deliver(transition, true);
}

void StateManager::deliver(LayerStateTransition& transition, bool fromStack) {
  // Set before delivery, since subscribers receive the transition as const and may read the flag.
  transition.TransitionedFromStack = fromStack;
  // A failing subscriber is logged inside; the rest and the dependants still hear it.
  subscribers_.deliver(transition, this);
  setChanged();
}

const std::string& StateManager::getState(const std::string& layer) {
  LayerDefinition* def = findLayer(layer);
  return def ? def->state() : emptyString();
}

const std::string& StateManager::getPreviousState(const std::string& layer) {
  LayerDefinition* def = findLayer(layer);
  if (!def || def->stack().empty()) return emptyString();
  return def->stack().back();
}

bool StateManager::isSet(const std::string& layer, const std::string& state, bool& wasError) {
  LayerDefinition* def = findLayer(layer);
  if (!def) {
    wasError = true;
    return false;
  }
  // A state that is not allowed only sets wasError; the return value is still the plain
  // comparison.
  wasError = !def->checkIfStateIsAllowed(state);
  return def->state() == state;
}

engine::Routine StateManager::awakeEx() {
  co_yield InitializationBehaviour<>::awakeEx();
  for (std::size_t i = 0; i < layerDefinitions.size(); ++i) {
    const std::string& name = layerDefinitions[i].layer();
    bool seenBefore = false;
    for (std::size_t j = 0; j < i && !seenBefore; ++j) seenBefore = layerDefinitions[j].layer() == name;
    // Reports each repeated name once. For A, B, A, A the first A finds a later twin and logs; the
    // other two are skipped here.
    if (seenBefore) continue;
    bool duplicated = false;
    for (std::size_t j = i + 1; j < layerDefinitions.size() && !duplicated; ++j)
      duplicated = layerDefinitions[j].layer() == name;
    if (duplicated) engine::Log::error("[StateManager] Duplicate LayerDefinition for layer " + name + " found!", this);
  }
  // Duplicates are initialised too, although a lookup by name stops at the first.
  for (LayerDefinition& def : layerDefinitions) def.init();
}

void StateManager::onDisableEx() {
  InitializationBehaviour<>::onDisableEx();
  // Silent: no transition, no change notice.
  for (LayerDefinition& def : layerDefinitions) def.reset();
}

}  // namespace Vt::Essentials
