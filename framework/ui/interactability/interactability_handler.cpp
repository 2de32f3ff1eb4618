/*
 * Keeps the requesters that want the control off and writes the result to a Selectable or, without
 * one, to a CanvasGroup. The stored pointers are only compared, never dereferenced.
 */
#include "framework/ui/interactability/interactability_handler.h"

#include <algorithm>

namespace Vt::Essentials {

void InteractabilityHandler::onCreate() {
  HostBehaviour::onCreate();
  resolveControls();
  // Without a control it keeps its list but has nothing to run.
  if (!selectable_ && !canvasGroup_) setEnabled(false);
}

void InteractabilityHandler::resolveControls() {
  // Set even when nothing is found, so the search runs once and a control added later is not
  // picked up.
  if (resolved_) return;
  resolved_ = true;
  selectable_ = getComponent<engine::ui::Selectable>();
  if (!selectable_) canvasGroup_ = getComponent<engine::ui::CanvasGroup>();
}

bool InteractabilityHandler::isDisabling(const engine::Component* requester) const {
  return std::find(interactabilityDisabler_.begin(), interactabilityDisabler_.end(), requester) !=
         interactabilityDisabler_.end();
}

void InteractabilityHandler::setInteractable(const engine::Component* requester, bool interactable) {
  // A vote may arrive before `onCreate` has run.
  resolveControls();
  auto it = std::find(interactabilityDisabler_.begin(), interactabilityDisabler_.end(), requester);
  if (interactable) {
    if (it != interactabilityDisabler_.end()) interactabilityDisabler_.erase(it);
  } else if (it == interactabilityDisabler_.end()) {
    interactabilityDisabler_.push_back(requester);
  }
  // If A and B both voted off and A votes on again, B's entry still keeps the control off.
  const bool on = interactabilityDisabler_.empty();
  if (auto* s = selectable_.get())
    s->setInteractable(on);
  else if (auto* g = canvasGroup_.get())
    g->interactable = on;
}

}  // namespace Vt::Essentials
