/*
 * Finds the push button or toggle during start-up, subscribes to it on enable and funnels its
 * event into `onClicked`. Subscribing reads the refs filled by `findControls`, so the controls
 * must be found first.
 */
#include "framework/ui/buttons/vt_button.h"

namespace Vt::Essentials {

engine::Routine VtButton<>::awakeEx() {
  co_yield InitializationBehaviour<>::awakeEx();
  findControls();
}

void VtButton<>::findControls() {
  // A push button wins; the toggle is only looked for without one.
  if (auto* b = getComponent<engine::ui::Button>()) {
    button = b;
    selectable = b;
    toggle = nullptr;
    return;
  }
  auto* t = getComponent<engine::ui::Toggle>();
  toggle = t;
  selectable = t;
}

void VtButton<>::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // A second enable without a disable in between would otherwise subscribe twice and run
  // `onClicked` twice per click.
  if (listening_) return;
  if (auto* b = button.get()) b->clicked.add(this, &VtButton<>::clickedHandler);
  if (auto* t = toggle.get()) t->valueChanged.add(this, &VtButton<>::toggledHandler);
  listening_ = true;
}

void VtButton<>::onDisableEx() {
  InitializationBehaviour<>::onDisableEx();
  if (!listening_) return;
  // Removal needs the same object and method pair that was passed to `add`.
  if (auto* b = button.get()) b->clicked.remove(this, &VtButton<>::clickedHandler);
  if (auto* t = toggle.get()) t->valueChanged.remove(this, &VtButton<>::toggledHandler);
  listening_ = false;
}

void VtButton<>::onToggled(bool isOn) {
  if (isOn) onClicked();
}

void VtButton<>::onPointerExit(engine::ui::PointerData& e) {
  if (auto* b = button.get()) b->onDeselect(e);
}

}  // namespace Vt::Essentials
