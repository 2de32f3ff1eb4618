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
  // Air drag: proportional to speed up to 0.4 units/s, then a constant 3.2 units/s^2, so
  // pieces still fall. A pin-jointed deck sways without stretching its links, so the links'
  // damping cannot reach that sway and only drag settles it (at drag/2 per second): drag 8
  // brings a plain deck to rest in about a second (drag 4 took 1.4-2.5 s). A law below
  // linear (power 0.5) settles decks sooner but lets a hanging chain creep for minutes.
  c.drag = 8.0f;
  c.dragVelocityPower = 1.0f;
  c.dragMaxVelocity = 0.4f;
  return c;
}

}  // namespace app
