// The run controls of the level scene: pause/resume, restart and next-level buttons in the
// HUD, the automatic un-pause before the first step, and quitting on the escape key.
#pragma once
#include "simulation/stepper/physics_stepper.h"

namespace engine {
class SceneBuilder;
}

namespace app {

struct SceneFrame;

inline constexpr const char* kPauseMode = "Pause";
// A column at the right edge of the HUD, Next at the bottom (pixels from the screen centre).
inline constexpr float kPlayControlsX = 555.0f;
inline constexpr float kNextY = -220.0f;
inline constexpr float kPlayControlsStep = 66.0f;

// Adds the "Pause" state to the "Ingame" layer and lets the simulate state be set again (the
// restart); the stepper pauses in it and restarts on that transition.
void buildPlayControls(engine::SceneBuilder& b, const SceneFrame& frame,
                       Vt::GameSDK::ConsistentPhysics::PhysicsStepper& stepper);

}  // namespace app
