#include "app/level_physics_config.h"

namespace app {

Vt::VavaveReriRIZ::VidadePhysicsSolverConfig levelSolverConfig() {
  Vt::VavaveReriRIZ::VidadePhysicsSolverConfig c;
  // 20 sub-steps of 1 ms keep omega*h of the stiffest link on the lightest joint below 0.5
  // (the midpoint integration is stable below 2 and damps the fast modes).
  c.iterations = 20;
  // A safety limit only: a joint that carries a survivor's weight needs far more than the
  // default, and a cap below the loads lets every loaded joint fall through its links.
  c.maximumAcceleration = 2000.0f;
  // Air drag: proportional to speed up to half a unit per second (the sway of a loaded bridge
  // dies within about a second), then a constant 2 units/s^2, so pieces still fall.
  c.drag = 4.0f;
  c.dragVelocityPower = 1.0f;
  c.dragMaxVelocity = 0.5f;
  return c;
}

}  // namespace app
