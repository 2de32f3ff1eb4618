/*
 * Carries out the two ways of switching a control: a vote in a shared handler, or a direct write
 * to a canvas group.
 */
#include "framework/ui/interactability/interactability.h"

namespace Vt::Essentials {

void Interactability<>::setInteractable(bool interactable) {
  if (!interactabilityHandler_) {
    auto* h = getComponent<InteractabilityHandler>();
    interactabilityHandler_ = h ? h : &sceneObject().addComponent<InteractabilityHandler>();
  }
  // With `invert` set, a request for true becomes true != true, so the vote is off.
  interactabilityHandler_->setInteractable(this, interactable != invert);
}

void CanvasGroupInteractability<>::onCreate() {
  InitializationBehaviour<>::onCreate();
  canvasGroup_ = getComponent<engine::ui::CanvasGroup>();
}

void CanvasGroupInteractability<>::setInteractable(bool interactable) {
  if (isPendingDestroy() || isDestroying()) return;
  if (auto* g = canvasGroup_.get()) g->interactable = interactable != invert;
}

}  // namespace Vt::Essentials
