// A sync step that only waits: placed in a visibility's service lists it delays showing or
// hiding by `delay` seconds of game time (or real time).
#pragma once

#include "framework/lifecycle/sync_initialization_behaviour.h"

namespace Vt::Essentials {

class VisibilityDelayer : public SyncInitializationBehaviour {
  ENGINE_TYPE(VisibilityDelayer, "Vt.Essentials.VisibilityDelayer", SyncInitializationBehaviour)

 public:
  float delay = 1.0f;
  bool useRealtime = false;

  VisibilityDelayer() = default;
  VisibilityDelayer(const VisibilityDelayer& o)
      : SyncInitializationBehaviour(o), delay(o.delay), useRealtime(o.useRealtime) {}

  static void reflect(engine::TypeBuilder<VisibilityDelayer>& t);

 protected:
  engine::Routine sync(SyncMode mode) override;
  void onDisableEx() override { SyncInitializationBehaviour::onDisableEx(); }

 private:
  float now() const;
};

}  // namespace Vt::Essentials
