// Arbitrates the interactability of one control: it is interactable only while no requester
// wants it off (one vote per requester; repeated off votes count once).
#pragma once
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"

namespace Vt::Essentials {

class InteractabilityHandler : public engine::HostBehaviour {
  ENGINE_TYPE(InteractabilityHandler, "Vt.Essentials.InteractabilityHandler", engine::HostBehaviour)

 public:
  InteractabilityHandler() = default;
  // The vote list is run-time state: a copy starts without votes.
  InteractabilityHandler(const InteractabilityHandler& o) : HostBehaviour(o) {}

  void setInteractable(const engine::Component* requester, bool interactable);

  // True while no requester wants the control off.
  bool interactable() const { return interactabilityDisabler_.empty(); }
  std::size_t disablerCount() const { return interactabilityDisabler_.size(); }
  bool isDisabling(const engine::Component* requester) const;

 protected:
  void onCreate() override;

 private:
  void resolveControls();

  bool resolved_ = false;
  engine::Ref<engine::ui::Selectable> selectable_;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup_;
  std::vector<const engine::Component*> interactabilityDisabler_;
};

}  // namespace Vt::Essentials
