// The bridge solver's tuning in the game's levels: the coupling's defaults with the values our
// materials (content/materials/link_materials.txt) are calibrated against.
#pragma once
#include "vidade/configs/vidade_physics_solver_config.h"

namespace app {

[[nodiscard]] Vt::VavaveReriRIZ::VidadePhysicsSolverConfig levelSolverConfig();

}  // namespace app
