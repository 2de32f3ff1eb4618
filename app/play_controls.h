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
// The run's controls, in the row of the top right corner left of Build (pixels from the
// centre of the 1280x720 reference screen, at the height kPlayControlsY); they show only while
// a run goes.
inline constexpr float kPauseX = 128.0f;
inline constexpr float kRestartX = 258.0f;
inline constexpr float kNextX = 383.0f;

// Adds the "Pause" state to the "Ingame" layer and lets the simulate state be set again (the
// restart); the stepper pauses in it and restarts on that transition.
void buildPlayControls(engine::SceneBuilder& b, const SceneFrame& frame,
                       Vt::GameSDK::ConsistentPhysics::PhysicsStepper& stepper);

}  // namespace app
