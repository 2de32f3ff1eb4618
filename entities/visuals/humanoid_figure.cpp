/*
 * Draws a humanoid as flat coloured triangles, posed by formulas instead of recorded animation.
 * The shared controller supplies only states, timing and transitions; its clips carry a name, a
 * length and a loop flag. On each draw the figure finds the animator above it, pose() turns the
 * current state and parameters into limb angles, and buildTriangles() turns those angles into
 * vertices in the figure's own arrays. A state name used in the controller must match the one
 * tested in pose(), or the idle pose is drawn.
 */
#include "entities/visuals/humanoid_figure.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace Morn::Entities::Visuals {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;

engine::AnimParameter param(const char* name, engine::AnimParamType type) {
  engine::AnimParameter p;
  p.name = name;
  p.type = type;
  return p;
}

std::shared_ptr<const engine::AnimClip> clip(const char* name, float length, bool loop) {
  auto c = std::make_shared<engine::AnimClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  return c;
}

// An empty from names no source state. With exitAtEnd the transition waits for exit time 1.0, the
// end of the clip, so it needs no condition.
engine::AnimTransition transition(const char* from, const char* to, std::vector<engine::AnimCondition> conditions,
                                  bool exitAtEnd = false) {
  engine::AnimTransition t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(conditions);
  t.hasExitTime = exitAtEnd;
  t.exitTime = 1.0f;
  return t;
}

engine::AnimCondition is(const char* name) { return {engine::AnimConditionMode::If, name, 0.0f}; }
engine::AnimCondition isNot(const char* name) { return {engine::AnimConditionMode::IfNot, name, 0.0f}; }
engine::AnimCondition greater(const char* name, float v) { return {engine::AnimConditionMode::Greater, name, v}; }
engine::AnimCondition less(const char* name, float v) { return {engine::AnimConditionMode::Less, name, v}; }

// Shared by both directions between Idle and Walk: a speed of exactly 0.1 is neither greater nor
// less, so the current state stays.
constexpr float kWalkThreshold = 0.1f;

}  // namespace

std::shared_ptr<const engine::AnimController> HumanoidAnimator::controller() {
  // Built on the first call and then shared by every caller, which is why it is handed out as
  // const.
  static const std::shared_ptr<const engine::AnimController> shared = [] {
    using T = engine::AnimParamType;
    auto c = std::make_shared<engine::AnimController>();
    c->name = "Humanoid";
    for (const char* f : {Velocity, Expand, IdleCycleOffset, AimAngle, ObstacleHeight, LadderDirection, ExpandTop,
                          ExpandBottom})
      c->parameters.push_back(param(f, T::Float));
    for (const char* b : {IsFalling, IsJumping, IsRidingPickup}) c->parameters.push_back(param(b, T::Bool));
    for (const char* t : {Climb, Attack}) c->parameters.push_back(param(t, T::Trigger));
    // Index 1 relies on Expand being second in the float list above; reordering that list would
    // give the default to another parameter.
    c->parameters[1].defaultFloat = 1.0f;  // Expand: standing tall
    c->states = {{"Idle", clip("Idle", 2.0f, true)},    {"Walk", clip("Walk", 1.0f, true)},
                 {"Jump", clip("Jump", 0.4f, false)},   {"Fall", clip("Fall", 1.0f, true)},
                 {"Climb", clip("Climb", 1.0f, false)}, {"Attack", clip("Attack", 0.5f, false)}};
    c->entryState = "Idle";
    // Climb and Attack start from a trigger and go back to Idle when their clip ends, while Fall
    // and Jump last as long as their bool is set.
    c->transitions = {
        transition("", "Climb", {is(Climb)}),
        transition("", "Attack", {is(Attack)}),
        transition("Climb", "Idle", {}, true),
        transition("Attack", "Idle", {}, true),
        transition("Idle", "Fall", {is(IsFalling)}),
        transition("Walk", "Fall", {is(IsFalling)}),
        transition("Jump", "Fall", {is(IsFalling)}),
        transition("Fall", "Idle", {isNot(IsFalling)}),
        transition("Idle", "Jump", {is(IsJumping)}),
        transition("Walk", "Jump", {is(IsJumping)}),
        transition("Jump", "Idle", {isNot(IsJumping)}),
        transition("Idle", "Walk", {greater(Velocity, kWalkThreshold)}),
        transition("Walk", "Idle", {less(Velocity, kWalkThreshold)}),
    };
    return std::shared_ptr<const engine::AnimController>(std::move(c));
  }();
  return shared;
}

// Computes the pose from the animator's state alone and keeps nothing between calls. Angles are in
// degrees, and a limb's lower angle is relative to its upper one.
HumanoidPose HumanoidAnimator::pose(const engine::AnimStateMachine& animator, HumanoidPoseOptions options) {
  const engine::AnimStateMachine::StateInfo s = animator.currentState();
  const float t = s.time;
  // Kept within 0 and 1 so that the Climb and Attack formulas stay at their end values once the
  // clip has run out.
  const float n = std::clamp(s.normalizedTime, 0.0f, 1.0f);
  HumanoidPose p;
  // A slow breath for every state, shifted per humanoid.
  float breath = std::sin(2.0f * kPi * (t * 0.5f + animator.getFloat(IdleCycleOffset)));
  // On screen the breath moves the hands by whole pixels only, and not at all when its swing is
  // under two: a sub-pixel sway would redraw an idle screen every frame for nothing one sees.
  if (options.breathPixels >= 0.0f)
    breath = options.breathPixels < 2.0f ? 0.0f : std::round(breath * options.breathPixels) / options.breathPixels;
  if (s.name == "Walk") {
    // The speed sets the pace of the steps, 1.4 cycles per time unit at speed 1. The floor of 0.3
    // keeps the legs moving at a very slow walk.
    const float v = std::max(animator.getFloat(Velocity), 0.3f);
    const float swing = std::sin(2.0f * kPi * 1.4f * v * t);
    // A quarter cycle ahead of the swing, so each knee bends while its leg moves forward and is
    // straight while it moves back.
    const float lift = std::cos(2.0f * kPi * 1.4f * v * t);
    p.frontLeg = {28.0f * swing, -35.0f * std::max(0.0f, lift)};
    p.backLeg = {-28.0f * swing, -35.0f * std::max(0.0f, -lift)};
    p.frontArm = {-25.0f * swing, 20.0f};
    p.backArm = {25.0f * swing, 20.0f};
    p.lean = 6.0f;
  } else if (s.name == "Jump") {
    p.frontLeg = {55.0f, -85.0f};
    p.backLeg = {25.0f, -75.0f};
    p.frontArm = {150.0f, 10.0f};
    p.backArm = {130.0f, 10.0f};
    p.lean = 10.0f;
  } else if (s.name == "Fall") {
    const float flail = std::sin(9.0f * t);
    p.frontArm = {160.0f + 15.0f * flail, 15.0f};
    p.backArm = {140.0f - 15.0f * flail, 15.0f};
    p.frontLeg = {15.0f * flail, -20.0f};
    p.backLeg = {-15.0f * flail, -25.0f};
  } else if (s.name == "Climb") {
    // Everything runs from reaching up to standing: halfway, at n = 0.5, the front arm is at 105
    // degrees, the front thigh at 37.5 and the lean at 10.
    p.frontArm = {150.0f - 90.0f * n, 10.0f};
    p.backArm = {130.0f - 90.0f * n, 10.0f};
    p.frontLeg = {75.0f * (1.0f - n), -95.0f * (1.0f - n)};
    p.backLeg = {20.0f, -30.0f};
    p.lean = 20.0f * (1.0f - n);
  } else if (s.name == "Attack") {
    // Wind up, then the strike forward.
    const float strike = n < 0.4f ? n / 0.4f : std::max(0.0f, 1.0f - (n - 0.4f) / 0.2f);
    // strike climbs to 1 at n = 0.4 and is back at 0 by n = 0.6, so the arm goes from 70 up to 165
    // and down again; at n = 0.5 it stands at 117.5.
    p.frontArm = {70.0f + 95.0f * strike, 25.0f};
    p.backArm = {-20.0f, 30.0f};
    p.frontLeg = {18.0f, -5.0f};
    p.backLeg = {-15.0f, 0.0f};
    p.lean = 12.0f * (1.0f - strike);
  } else {
    p.frontArm = {4.0f + 2.0f * breath, 8.0f};
    p.backArm = {-4.0f - 2.0f * breath, 8.0f};
    p.frontLeg = {4.0f, 0.0f};
    p.backLeg = {-4.0f, 0.0f};
  }
  // Expand 1 stands tall and 0.7 gives a crouch of 0.3. The cap of 0.6 is reached at Expand 0.4,
  // so the figure sinks no further below that.
  p.crouch = std::clamp(1.0f - animator.getFloat(Expand), 0.0f, 0.6f);
  return p;
}

void HumanoidFigure::reflect(engine::TypeBuilder<HumanoidFigure>& t) {
  t.field("skin", &HumanoidFigure::skin);
  t.field("shirt", &HumanoidFigure::shirt);
  t.field("trousers", &HumanoidFigure::trousers);
}

// Builds the flat axes the figure is drawn in. Both lie in the screen plane, and right points
// towards the facing, so the same pose angles work for either side.
HumanoidFigure::Frame HumanoidFigure::frame() const {
  const engine::Transform& tr = transform();
  const engine::Vec3 p = tr.position();
  const engine::Vec3 up3 = tr.up();
  engine::Vec2 up{up3.x, up3.y};
  const float len = std::sqrt(up.x * up.x + up.y * up.y);
  // An up axis that points almost along the view has no usable direction on screen, so world up
  // takes its place.
  up = len > 1e-4f ? up * (1.0f / len) : engine::Vec2{0.0f, 1.0f};
  engine::Vec2 right{up.y, -up.x};
  const engine::Vec3 f = tr.forward();
  // The forward axis tells the facing; a forward along the view axis counts as facing right.
  if (f.x * right.x + f.y * right.y < -1e-3f) right = right * -1.0f;
  // Only a whole figure starts at its feet, footDrop below the transform; a separate part is drawn
  // from the transform itself.
  const float drop = part == Part::Whole ? footDrop : 0.0f;
  return {engine::Vec2{p.x, p.y} - up * drop, up, right, p.z};
}

// Repeats the hip, torso and head formulas of buildTriangles(); a change to one must be made in
// the other, or this point leaves the drawn head.
engine::Vec2 HumanoidFigure::headCenter(const HumanoidPose& pose) const {
  const Frame fr = frame();
  const float hipHeight = part == Part::Whole ? 2.0f * legSegment * (1.0f - 0.4f * pose.crouch) : 0.0f;
  const engine::Vec2 torso = fr.up * std::cos(pose.lean * kDeg) + fr.right * std::sin(pose.lean * kDeg);
  return fr.origin + fr.up * hipHeight + torso * (torsoLength + 0.06f + headRadius);
}

// Fills the member arrays from the start, returning the vertex count and passing the index count
// out. The next call overwrites them.
std::size_t HumanoidFigure::buildTriangles(const HumanoidPose& pose, std::size_t& indexCount) {
  const Frame fr = frame();
  std::size_t n = 0;
  indexCount = 0;
  auto quad = [&](engine::Vec2 a, engine::Vec2 b, float width, engine::Color c) {
    // A segment that does not fit is left out whole, so no index can point at a vertex that was
    // not written.
    if (n + 4 > kMaxVertices || indexCount + 6 > kMaxIndices) return;
    engine::Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A segment of no length has no direction of its own; the figure's up avoids a division by
    // zero.
    d = len > 1e-5f ? d * (1.0f / len) : fr.up;
    const engine::Vec2 side{-d.y * width * 0.5f, d.x * width * 0.5f};
    // Rounded-looking ends: each segment runs a little past its joints.
    a = a - d * (width * 0.3f);
    b = b + d * (width * 0.3f);
    const engine::Vec2 corners[4] = {a - side, a + side, b + side, b - side};
    // Taken before the corners are added, since n moves on while the six indices need the first
    // corner's position.
    const int base = static_cast<int>(n);
    for (const engine::Vec2& q : corners) {
      vertices[n] = {q.x, q.y, fr.z};
      colors[n++] = c;
    }
    for (int i : {0, 1, 2, 0, 2, 3}) indices[indexCount++] = base + i;
  };
  // Limb directions: hanging down at 0 degrees, towards the facing for positive angles.
  auto dir = [&](float deg) { return fr.right * std::sin(deg * kDeg) - fr.up * std::cos(deg * kDeg); };
  // The second segment's angle is the sum of both: the jumping front leg, 55 and -85, has its shin
  // at -30 degrees, behind the knee.
  auto limb = [&](engine::Vec2 root, LimbPose l, float segment, engine::Color upper, engine::Color lower) {
    const engine::Vec2 joint = root + dir(l.upper) * segment;
    quad(root, joint, limbWidth, upper);
    quad(joint, joint + dir(l.upper + l.lower) * segment, limbWidth * 0.9f, lower);
  };
  // An arm on a hinge bar: straight along the bar, from the shoulder.
  auto barArm = [&](const engine::Transform& bar, engine::Vec2 root, engine::Color upper, engine::Color lower) {
    // Only the bar's direction counts, not its position, so the arm stays attached to the
    // shoulder.
    const engine::Vec3 x = bar.right();
    engine::Vec2 d{x.x, x.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    d = len > 1e-4f ? d * (1.0f / len) : fr.up * -1.0f;
    quad(root, root + d * armSegment, limbWidth, upper);
    quad(root + d * armSegment, root + d * (2.0f * armSegment), limbWidth * 0.9f, lower);
  };
  auto arm = [&](const engine::Ref<engine::Transform>& bar, engine::Vec2 root, LimbPose l, engine::Color upper,
                 engine::Color lower) {
    // An inactive bar counts as no bar, and the arm goes back to its pose angles.
    if (bar && bar->sceneObject().activeInHierarchy())
      barArm(*bar, root, upper, lower);
    else
      limb(root, l, armSegment, upper, lower);
  };
  const engine::Color shade{0.78f, 0.78f, 0.78f};
  auto dark = [&](engine::Color c) { return engine::Color{c.r * shade.r, c.g * shade.g, c.b * shade.b, c.a}; };

  const bool upperBody = part == Part::Whole || part == Part::UpperHalf;
  const bool lowerBody = part == Part::Whole || part == Part::LowerHalf;
  const bool withHead = (upperBody && drawHead) || part == Part::Head;
  // Crouching lowers the hip: at the cap of 0.6 the factor is 1 - 0.24, so it sits at 76 percent
  // of the full leg length. Separate parts have their hip at the origin.
  const float hipHeight = part == Part::Whole ? 2.0f * legSegment * (1.0f - 0.4f * pose.crouch) : 0.0f;
  const engine::Vec2 hip = fr.origin + fr.up * hipHeight;
  const engine::Vec2 torsoDir = fr.up * std::cos(pose.lean * kDeg) + fr.right * std::sin(pose.lean * kDeg);
  const engine::Vec2 shoulder = hip + torsoDir * (torsoLength - 0.05f);
  HumanoidPose posed = pose;
  if (armsForward && part == Part::Whole) {
    // The arms are held near level and keep 30 percent of their swing: a walking angle of -25
    // becomes 95 - 7.5 = 87.5 degrees.
    posed.frontArm = {95.0f + 0.3f * pose.frontArm.upper, 0.0f};
    posed.backArm = {85.0f + 0.3f * pose.backArm.upper, 0.0f};
  }
  // The thigh turns forward and the shin back by the same net angle: a straight leg at crouch 0.6
  // gets 21 and -42, so the shin points to -21 and the foot stays below the hip.
  const LimbPose frontLeg{pose.frontLeg.upper + 35.0f * pose.crouch, pose.frontLeg.lower - 70.0f * pose.crouch};
  const LimbPose backLeg{pose.backLeg.upper + 35.0f * pose.crouch, pose.backLeg.lower - 70.0f * pose.crouch};

  // Back limbs first, the torso, then the front limbs and the head on top.
  if (upperBody) arm(backArmBar, shoulder, posed.backArm, dark(shirt), dark(skin));
  if (lowerBody) limb(hip, backLeg, legSegment, dark(trousers), dark(trousers));
  if (upperBody) {
    quad(hip, hip + torsoDir * torsoLength, torsoWidth, shirt);
    quad(hip + torsoDir * torsoLength, hip + torsoDir * (torsoLength + 0.08f), limbWidth, skin);
  }
  if (lowerBody) limb(hip, frontLeg, legSegment, trousers, trousers);
  if (upperBody) arm(frontArmBar, shoulder, posed.frontArm, shirt, skin);
  if (withHead) {
    const engine::Vec2 head = hip + torsoDir * (torsoLength + 0.06f + headRadius);
    const int center = static_cast<int>(n);
    // The head is a fan around this centre vertex. It is written without the bounds check in quad,
    // so kMaxVertices and kMaxIndices must leave room for it after the ten quads of a whole
    // figure, which take 40 vertices and 60 indices.
    vertices[n] = {head.x, head.y, fr.z};
    colors[n++] = skin;
    for (int i = 0; i < kHeadSegments; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / kHeadSegments;
      const engine::Vec2 q = head + engine::Vec2{std::cos(a), std::sin(a)} * headRadius;
      vertices[n] = {q.x, q.y, fr.z};
      colors[n++] = skin;
    }
    for (int i = 0; i < kHeadSegments; ++i) {
      indices[indexCount++] = center;
      indices[indexCount++] = center + 1 + i;
      // The modulo joins the last rim vertex back to the first and closes the circle.
      indices[indexCount++] = center + 1 + (i + 1) % kHeadSegments;
    }
  }
  return n;
}

engine::Vec3 HumanoidFigure::sortPoint() const { return transform().position(); }

void HumanoidFigure::draw(engine::RenderDevice& device, const engine::Camera& camera,
                          engine::WorldDrawBuffers& buffers) {
  const auto* animator = sceneObject().getComponentInParent<engine::AnimStateMachine>();
  // The breath turns the arms by up to 2 degrees about the shoulder.
  const engine::Vec3 at = transform().position();
  const engine::Vec3 a = camera.worldToScreenPoint(at);
  const engine::Vec3 b = camera.worldToScreenPoint(at + engine::Vec3{1.0f, 0.0f, 0.0f});
  HumanoidPoseOptions options;
  // Hand movement in pixels: arm length times the sine of 2 degrees times the pixels per world
  // unit, measured by projecting two points one unit apart. With armSegment 0.25 and 100 pixels
  // per unit it is about 1.7, under the limit of two in pose(), so the breath stands still.
  options.breathPixels = 2.0f * armSegment * std::sin(2.0f * kDeg) * std::hypot(b.x - a.x, b.y - a.y);
  const HumanoidPose pose = animator ? HumanoidAnimator::pose(*animator, options) : HumanoidPose{};
  std::size_t indexCount = 0;
  const std::size_t n = buildTriangles(pose, indexCount);
  if (n == 0) return;
  // The tint applies to the whole figure; without a material it is white.
  const engine::Color tint = sharedMaterial ? sharedMaterial->color : engine::Color{1.0f, 1.0f, 1.0f};
  drawWorldTriangles(device, camera, buffers, nullptr, vertices.data(), colors.data(), nullptr, n, indices.data(),
                     indexCount, tint);
}

}  // namespace Morn::Entities::Visuals
