// One engine contact pair queued on a bridge element during the physics step, kept compact so
// the per-element queues reuse their storage from step to step.
#pragma once
#include <array>
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/rigid_body_2d.h"

namespace Vt::VavaveReriRIZ {

struct FrameContact {
  engine::Vec2 point;
  engine::Vec2 normal;  // from the other collider towards the element
  float normalImpulse = 0.0f;
  float tangentImpulse = 0.0f;
};

struct FrameExternalCollisionContainer {
  // Two points: what a 2D contact manifold holds.
  static constexpr int kMaxContacts = 2;
  std::array<FrameContact, kMaxContacts> contacts{};
  std::int32_t contactCount = 0;
  engine::Vec2 relativeVelocity;
  engine::RigidBody2D* otherRigidbody = nullptr;  // valid during the step that queued it
  engine::RigidBody2D* rigidbody = nullptr;
  bool fromCollisionStay = false;

  // False (and nothing kept) when any contact carries a NaN impulse.
  bool assign(const engine::Collision2D& collision, bool stay);
};

}  // namespace Vt::VavaveReriRIZ
