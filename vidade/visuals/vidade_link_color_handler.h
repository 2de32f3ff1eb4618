// Tints every link of the bridge by how close it is to breaking while the level is in one of
// `activeLayerStates`: the load goes into each link's vertex colours (red = 1 - break factor),
// which the bridge renderer turns into what the player sees. Leaving the active states (or a
// reset transition) turns every link white again.
#pragma once
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/states/layer_state_transition.h"

namespace Vt::Essentials {
class StateManager;
}

namespace Vt::VavaveReriRIZ {

class VidadeLinkComponent;
class VidadePhysicsSolverManager;

class VidadeLinkColorHandler : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(VidadeLinkColorHandler, "Vt.VavaveReriRIZ.VidadeLinkColorHandler", Essentials::InitializationBehaviour<>)

 public:
  // Colour changes below 1 / kColorResolution of a channel are not written again.
  static constexpr int kColorResolution = 128;

  VidadeLinkColorHandler() = default;
  VidadeLinkColorHandler(const VidadeLinkColorHandler& o)
      : Essentials::InitializationBehaviour<>(o),
        activeLayerStates(o.activeLayerStates),
        resetTransitions(o.resetTransitions),
        stateManagerName(o.stateManagerName) {}

  std::vector<Essentials::LayerState> activeLayerStates;
  std::vector<Essentials::LayerStateTransition> resetTransitions;
  std::string stateManagerName;

  [[nodiscard]] bool active() const { return active_; }

  // The load colour of one link at `breakFactor` (0 no load .. 1 about to break).
  static void setLinkColor(VidadeLinkComponent& link, float breakFactor);
  // Writes `colour` unless it differs from the last one by less than the resolution (a cable
  // is always rewritten, its blue being each vertex's height).
  static void setLinkColor(VidadeLinkComponent& link, const engine::Color& colour);
  static void setLinkColorDirect(VidadeLinkComponent& link, const engine::Color& colour);
  // The colours of every real link from the solver's load, as at the end of a frame.
  void updateColors();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onLateFrame() override { updateColors(); }

 private:
  void onLayerStateChanged(const Essentials::LayerStateTransition& transition);
  void resetAll();

  engine::Ref<VidadePhysicsSolverManager> solverManager_;
  engine::Ref<Essentials::StateManager> stateManager_;
  bool subscribed_ = false;
  bool active_ = false;
};

}  // namespace Vt::VavaveReriRIZ
