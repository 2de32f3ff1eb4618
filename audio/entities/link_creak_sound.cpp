/*
 * Reduces the solver's break factors to a short list of loaded links in each frame of a started
 * run and lets at most one of them creak. The list is rebuilt every frame, while the last link,
 * the last time and the next creak time carry over and decide which link sounds and when. Times
 * are the stepper's simulation time, not the frame clock.
 */
#include "audio/entities/link_creak_sound.h"

#include <algorithm>
#include <cmath>

#include "audio/sonbox/audio_controller.h"
#include "engine/core/scene_object.h"
#include "simulation/solver/vidade_state.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"
#include "vidade/elements/vidade_link_component.h"

namespace Vt::GameSDK::Audio {

using ConsistentPhysics::PhysicsStepper;

// With three slots and loads 0.2, 0.9, 0.5, 0.7 the result is 0.9, 0.7, 0.5: the last one moves
// 0.5 down and pushes 0.2 out. Equal loads keep solver order, because only a strictly smaller
// entry is passed.
int LinkCreakSound::mostLoaded(std::span<const float> factors, std::span<const bool> broken, std::span<Watched> out) {
  for (Watched& w : out) w = {};
  int found = 0;
  const std::size_t n = std::min(factors.size(), broken.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (broken[i]) continue;
    const float load = std::fabs(factors[i]);
    if (!(load > 0.0f)) continue;  // no load, or not a number
    // Insertion into the short sorted list.
    int at = found;
    while (at > 0 && out[static_cast<std::size_t>(at - 1)].load < load) --at;
    // Reached when the list is full and no entry is smaller, or when `out` has no slots.
    if (at >= static_cast<int>(out.size())) continue;
    // Starts at the last slot at most, so a full list drops its least entry and nothing is written
    // past the end.
    for (int j = std::min(found, static_cast<int>(out.size()) - 1); j > at; --j)
      out[static_cast<std::size_t>(j)] = out[static_cast<std::size_t>(j - 1)];
    out[static_cast<std::size_t>(at)] = {static_cast<int>(i), load};
    found = std::min(found + 1, static_cast<int>(out.size()));
  }
  return found;
}

void LinkCreakSound::onFrame() {
  // Cleared before the early returns, so watched() is empty whenever there is nothing to read.
  count_ = 0;
  if (!PhysicsStepper::simulationStarted() || PhysicsStepper::step() <= 0) return;
  if (!VavaveReriRIZ::VidadePhysicsSolverManager::doesSingletonInstanceExist()) return;
  const VavaveReriRIZ::VidadePhysicsSolverManager* manager = VavaveReriRIZ::VidadePhysicsSolverManager::instance();
  const VidadePhysics::VidadeState* state = manager->vidadeState();
  if (!state) return;
  const auto& links = manager->simulatedLinks();
  // The shortest of the three bounds the index, so a link number found below is valid in all of
  // them.
  const int n = std::min({static_cast<int>(links.size()), state->linkBreakFactor.length(), state->linkBroken.length()});
  if (n <= 0) return;
  const std::span<const float> factors(&state->linkBreakFactor[0], static_cast<std::size_t>(n));
  const std::span<const bool> broken(&state->linkBroken[0], static_cast<std::size_t>(n));
  count_ = mostLoaded(factors, broken, watched_);

  const float now = PhysicsStepper::time();
  if (now < lastTime_) nextCreakAt_ = 0.0f;  // a restarted run
  lastTime_ = now;
  if (count_ == 0 || now < nextCreakAt_) return;
  // The most loaded link, unless it creaked last and another is loaded enough: the creaks
  // move along a bridge that is loaded in several places.
  const Watched* chosen = nullptr;
  for (int i = 0; i < count_; ++i) {
    const Watched& w = watched_[static_cast<std::size_t>(i)];
    // The list descends, so no later link can reach the threshold either.
    if (w.load < creakThreshold) break;
    if (!chosen) chosen = &w;
    if (w.link != lastLink_) {
      chosen = &w;
      break;
    }
  }
  if (!chosen) return;
  const VavaveReriRIZ::VidadeLinkComponent* link = links[static_cast<std::size_t>(chosen->link)].get();
  if (!link) return;
  // 0 at the threshold, 1 at the breaking load. With the defaults a load of 0.75 gives 0.5: volume
  // 0.35 + 0.65 * 0.5 = 0.675 and the next creak 1.4 - 1.05 * 0.5 = 0.875 seconds later. The lower
  // bound keeps the divisor positive for a threshold of 1 or more.
  const float over = std::clamp((chosen->load - creakThreshold) / std::max(1e-3f, 1.0f - creakThreshold), 0.0f, 1.0f);
  const engine::Vec3 p = link->transform().position();
  Sonbox::AudioController::Play(audioId, engine::Vec3{p.x, p.y, 0.0f}, nullptr, minVolume + (1.0f - minVolume) * over);
  ++creaks_;
  lastLink_ = chosen->link;
  nextCreakAt_ = now + quietInterval + (loadedInterval - quietInterval) * over;
}

}  // namespace Vt::GameSDK::Audio
