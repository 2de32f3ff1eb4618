/*
 * Moves one body along x each frame at a speed drawn once on creation.
 */
#include "core/debug/tools/test_walker_behaviour.h"

#include "engine/loop/time.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "utils/random_helper.h"

namespace Vt::Essentials {

void TestWalkerBehaviour::onCreate() { speed = Math::RandomHelper::range(1.3f, 1.7f); }

void TestWalkerBehaviour::onFrame() {
  engine::RigidBody2D* body = rigidbody2D.get();
  if (!body) return;
  // Scaling by the frame time keeps the pace independent of the frame rate: 1.5 for 0.02 s is
  // 0.03.
  body->setPosition(body->position() + Direction * (speed * engine::Time::deltaTime()));
}

void TestWalkerBehaviour::reflect(engine::TypeBuilder<TestWalkerBehaviour>& t) {
  t.field("rigidbody2D", &TestWalkerBehaviour::rigidbody2D);
  t.field("speed", &TestWalkerBehaviour::speed);
}

}  // namespace Vt::Essentials
