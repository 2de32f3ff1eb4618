#include "framework/ui/visibility/visibility_delayer.h"

#include "engine/loop/time.h"

namespace Vt::Essentials {

void VisibilityDelayer::reflect(engine::TypeBuilder<VisibilityDelayer>& t) {
  t.field("delay", &VisibilityDelayer::delay);
  t.field("useRealtime", &VisibilityDelayer::useRealtime);
}

float VisibilityDelayer::now() const {
  return useRealtime ? engine::Time::realtimeSinceStartup() : engine::Time::time();
}

engine::Routine VisibilityDelayer::sync(SyncMode) {
  const float start = now();
  // Strictly greater: even a zero delay never ends in the frame it started.
  while (!(now() > start + delay)) co_yield nullptr;
}

}  // namespace Vt::Essentials
