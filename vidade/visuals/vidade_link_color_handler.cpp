/*
 * Writes each simulated link's load into its vertex colours at the end of a frame, but only while
 * a watched layer is in an active state. State changes switch the updates on or off and can reset
 * the links to white. An update pairs the solver's break factors with its simulated links by
 * index, builds a base colour from each and stores it on the link, skipping beam writes too small
 * to matter. The base colour kept on the link serves both that comparison and the renderer's tint.
 */
#include "vidade/visuals/vidade_link_color_handler.h"

#include <algorithm>
#include <cmath>

#include "framework/states/state_manager.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/visuals/vidade_link_color.h"

namespace Vt::VavaveReriRIZ {

using GameSDK::ConsistentPhysics::PhysicsStepper;

namespace {

float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

bool isCable(const VidadeLinkComponent& link) {
  return dynamic_cast<const VidadeCableElementConfig*>(link.linkElementConfig()) != nullptr;
}

// Reallocates only when the size is wrong for the link's kind: 4 vertices for a beam, 22 for a
// cable.
void ensureColorArray(VidadeLinkComponent& link, bool cable) {
  const std::size_t n = static_cast<std::size_t>(linkMeshVertexCount(cable));
  if (link.linkMeshVertexColors.size() != n) link.linkMeshVertexColors.assign(n, engine::Color32{255, 255, 255, 255});
}

}  // namespace

// Waits for the base class's start-up and both service lookups together; the enable step then
// relies on the state manager reference being filled.
engine::Routine VidadeLinkColorHandler::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(solverManager_, {}, false, true, false),
                   getService(stateManager_, stateManagerName, false, true, false)};
}

void VidadeLinkColorHandler::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // The flag keeps repeated enables from subscribing twice.
  if (stateManager_ && !subscribed_) {
    stateManager_->subscribeLayerStateChanged<&VidadeLinkColorHandler::onLayerStateChanged>(this);
    subscribed_ = true;
  }
}

void VidadeLinkColorHandler::onDisableEx() {
  InitializationBehaviour<>::onDisableEx();
  if (subscribed_ && stateManager_)
    stateManager_->unsubscribeLayerStateChanged<&VidadeLinkColorHandler::onLayerStateChanged>(this);
  subscribed_ = false;
}

// Transitions on layers that no active state names are ignored and leave the flag as it was. On a
// watched layer, the state being entered decides whether updates run, and links are whitened on
// leaving the active states or on a listed reset transition.
void VidadeLinkColorHandler::onLayerStateChanged(const Essentials::LayerStateTransition& t) {
  if (std::none_of(activeLayerStates.begin(), activeLayerStates.end(),
                   [&](const Essentials::LayerState& s) { return s.Layer == t.Layer; }))
    return;
  // Kept before the flag is overwritten, so that leaving can be told from having been inactive
  // already.
  const bool wasActive = active_;
  active_ = std::any_of(activeLayerStates.begin(), activeLayerStates.end(),
                        [&](const Essentials::LayerState& s) { return s.Layer == t.Layer && s.State == t.StateTo; });
  const bool reset = std::find(resetTransitions.begin(), resetTransitions.end(), t) != resetTransitions.end();
  if ((wasActive && !active_) || reset) resetAll();
}

// White has red = 1, which reads as no load. The direct write skips the change test, so every link
// in the registry is rewritten.
void VidadeLinkColorHandler::resetAll() {
  for (VidadeLinkComponent* link : VidadeLinkComponent::linksRegistry().elements)
    if (link) setLinkColorDirect(*link, engine::Color::white());
}

void VidadeLinkColorHandler::updateColors() {
  // Nothing is written before the first simulation step.
  if (!active_ || !solverManager_ || PhysicsStepper::step() <= 0) return;
  const VidadePhysics::VidadeState* state = solverManager_->vidadeState();
  if (!state) return;
  // The solver's factors are in its own link order, which is the order of the simulated links.
  const auto& simulated = solverManager_->simulatedLinks();
  // Limits the loop to the shorter of the two lists, so neither is read past its end if their
  // lengths differ.
  const int n = std::min(static_cast<int>(simulated.size()), state->linkBreakFactor.length());
  for (int k = 0; k < n; ++k)
    if (VidadeLinkComponent* link = simulated[static_cast<std::size_t>(k)].get())
      setLinkColor(*link, clamp01(std::max(link->jointCollisionBreakFactor, std::abs(state->linkBreakFactor[k]))));
}

void VidadeLinkColorHandler::setLinkColor(VidadeLinkComponent& link, float breakFactor) {
  LinkColorInput in;
  in.breakFactor = breakFactor;
  in.broken = link.isBroken();
  in.cable = isCable(link);
  in.sagStrength = in.cable ? link.computeParabolaStrength() : 0.0f;
  in.textureScaleU = link.textureScaleU;
  // Stored under the same rule as the colour: a broken link counts as unloaded.
  link.lastBreakFactor = in.broken ? 0.0f : clamp01(breakFactor);
  setLinkColor(link, linkBaseColor(in));
}

void VidadeLinkColorHandler::setLinkColor(VidadeLinkComponent& link, const engine::Color& colour) {
  const bool cable = isCable(link);
  // An empty colour array means nothing has been written yet, so the first write goes through even
  // if the colour matches the stored one.
  if (!cable && !link.linkMeshVertexColors.empty() && !linkColorChanged(link.currentLinkBaseColor, colour)) return;
  if (!cable) {
    setLinkColorDirect(link, colour);
    return;
  }
  ensureColorArray(link, true);
  link.currentLinkBaseColor = colour;
  const float sag = link.computeParabolaStrength();
  // Blue depends on each vertex's height, which follows the current sag, so it is recomputed on
  // every call.
  for (std::size_t j = 0; j < link.linkMeshVertexColors.size(); ++j)
    link.linkMeshVertexColors[j] = linkVertexColor(colour, true, cableVertexHeight(static_cast<int>(j), sag));
  ++link.linkMeshColorWrites;
}

// Fills all vertices with one colour and makes no change test. Passing false for the cable flag
// takes blue from the colour itself, even on a cable.
void VidadeLinkColorHandler::setLinkColorDirect(VidadeLinkComponent& link, const engine::Color& colour) {
  const bool cable = isCable(link);
  ensureColorArray(link, cable);
  link.currentLinkBaseColor = colour;
  const engine::Color32 c = linkVertexColor(colour, false, 0.0f);
  std::fill(link.linkMeshVertexColors.begin(), link.linkMeshVertexColors.end(), c);
  ++link.linkMeshColorWrites;
}

}  // namespace Vt::VavaveReriRIZ
