/*
 * Writes one log line per frame with the body's position and rotation, and stays silent while
 * there is no body.
 */
#include "core/debug/tools/debug_log_rb_rotation.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "utils/number_text.h"

namespace Vt::Essentials {

void DebugLogRbRotation::onFrame() {
  // The lookup repeats each frame until it succeeds, so a body added later is still picked up.
  if (!rigidbody2D) rigidbody2D = getComponent<engine::RigidBody2D>();
  const engine::RigidBody2D* body = rigidbody2D.get();
  if (!body) return;
  engine::Log::info(body->position().toString() + " rot: " + shortestText(body->rotation()), this);
}

void DebugLogRbRotation::reflect(engine::TypeBuilder<DebugLogRbRotation>& t) {
  t.field("rigidbody2D", &DebugLogRbRotation::rigidbody2D);
}

}  // namespace Vt::Essentials
