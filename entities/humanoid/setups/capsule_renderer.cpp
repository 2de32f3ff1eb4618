/*
 * Turns a capsule setup's physics bodies into coloured triangles each time it is drawn. The draw
 * call picks a torso colour from the humanoid's type, lightens it for the head, and has the
 * triangle builder overwrite the shared scratch arrays, whose filled counts then go to the device.
 * Sorting reads the bottom body's position directly and needs no earlier draw.
 */
#include "entities/humanoid/setups/capsule_renderer.h"

#include <cmath>

#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"

namespace Morn::Entities::Humanoid {

namespace {
constexpr float kPi = 3.14159265f;
}

void CapsuleRenderer::reflect(engine::TypeBuilder<CapsuleRenderer>& t) { t.field("capsule", &CapsuleRenderer::capsule); }

// A null humanoid fails every cast and gets the grey fallback.
engine::Color CapsuleRenderer::kindColor(const PhysicsEntity_Humanoid* humanoid) {
  if (dynamic_cast<const PhysicsEntity_Protagonist*>(humanoid)) return {0.2f, 0.75f, 0.3f};
  if (dynamic_cast<const PhysicsEntity_AI_Zombie*>(humanoid)) return {0.45f, 0.55f, 0.4f};
  if (dynamic_cast<const PhysicsEntity_AI_Human*>(humanoid)) return {0.8f, 0.2f, 0.2f};
  return {0.6f, 0.6f, 0.6f};
}

std::size_t CapsuleRenderer::buildTriangles(const Capsule& c, engine::Color torso, engine::Color head,
                                            std::size_t& indexCount) {
  // Both counts start at zero, so a missing bottom body or collider yields an empty mesh, which
  // draw skips.
  std::size_t n = 0;
  indexCount = 0;
  const engine::RigidBody2D* bottom = c.bottomRigidbody();
  const engine::CapsuleCollider2D* body = c.bottomCapsuleCollider();
  if (!bottom || !body) return 0;
  // The body's up axis, as the capsule stands along it.
  const float a = bottom->rotation() * kPi / 180.0f;
  const engine::Vec2 up{-std::sin(a), std::cos(a)};
  // Up turned a quarter clockwise: at rotation 0, up is (0, 1) and right is (1, 0).
  const engine::Vec2 right{up.y, -up.x};
  const engine::Vec2 off = body->offset();
  const engine::Vec2 center = bottom->position() + right * off.x + up * off.y;
  const float r = body->size().x / 2.0f;
  // Distance from the centre to each arc's centre: a 1 by 2 capsule gives r 0.5 and half 0.5. The
  // clamp turns a capsule shorter than its width into a circle instead of crossing the arcs.
  const float half = std::max(0.0f, body->size().y / 2.0f - r);

  auto push = [&](engine::Vec2 p, engine::Color color) {
    vertices[n] = {p.x, p.y, 0.0f};
    colors[n] = color;
    return static_cast<int>(n++);
  };
  const int torsoCenter = push(center, torso);
  const int rimStart = static_cast<int>(n);
  for (int end = 0; end < 2; ++end) {
    const float sign = end == 0 ? 1.0f : -1.0f;
    const engine::Vec2 cap = center + up * (half * sign);
    for (int i = 0; i <= kArcSegments; ++i) {
      // Top arc runs right to left, bottom arc left to right, so the rim goes round once.
      const float t = kPi * static_cast<float>(i) / kArcSegments;
      const engine::Vec2 dir = right * (std::cos(t) * sign) + up * (std::sin(t) * sign);
      push(cap + dir * r, torso);
    }
  }
  const int rimCount = static_cast<int>(n) - rimStart;
  for (int i = 0; i < rimCount; ++i) {
    indices[indexCount++] = torsoCenter;
    indices[indexCount++] = rimStart + i;
    // The modulo joins the last rim point to the first. The straight sides need no vertices of
    // their own, since the triangles between the two arcs span them.
    indices[indexCount++] = rimStart + (i + 1) % rimCount;
  }

  const engine::RigidBody2D* top = c.topRigidbody();
  const engine::CircleCollider2D* circle = c.topCircleCollider();
  // Without a head the torso alone is returned, with indexCount already matching it.
  if (!top || !circle) return n;
  const int headCenter = push(top->position() + circle->offset(), head);
  for (int i = 0; i < kCircleSegments; ++i) {
    const float t = 2.0f * kPi * static_cast<float>(i) / kCircleSegments;
    push(top->position() + circle->offset() + engine::Vec2{std::cos(t), std::sin(t)} * circle->radius(), head);
  }
  for (int i = 0; i < kCircleSegments; ++i) {
    indices[indexCount++] = headCenter;
    indices[indexCount++] = headCenter + 1 + i;
    // Rim vertices follow the head centre directly, hence the + 1; at i = 15 the modulo wraps back
    // to the first.
    indices[indexCount++] = headCenter + 1 + (i + 1) % kCircleSegments;
  }
  return n;
}

engine::Vec3 CapsuleRenderer::sortPoint() const {
  const Capsule* c = capsule.get();
  if (!c || !c->bottomRigidbody()) return Renderer::sortPoint();
  const engine::Vec2 p = c->bottomRigidbody()->position();
  return {p.x, p.y, 0.0f};
}

void CapsuleRenderer::draw(engine::RenderDevice& device, const engine::Camera& camera,
                           engine::WorldDrawBuffers& buffers) {
  const Capsule* c = capsule.get();
  if (!c) return;
  const engine::Color torso = kindColor(c->physicsEntity_Humanoid.get());
  const engine::Color head = engine::Color::lerp(torso, {1.0f, 1.0f, 1.0f}, 0.35f);
  std::size_t indexCount = 0;
  const std::size_t n = buildTriangles(*c, torso, head, indexCount);
  if (n == 0) return;
  // Multiplying by white changes nothing, so a missing material leaves the kind colours as they
  // are.
  const engine::Color tint = sharedMaterial ? sharedMaterial->color : engine::Color{1.0f, 1.0f, 1.0f};
  drawWorldTriangles(device, camera, buffers, nullptr, vertices.data(), colors.data(), nullptr, n, indices.data(),
                     indexCount, tint);
}

}  // namespace Morn::Entities::Humanoid
