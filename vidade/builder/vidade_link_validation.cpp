/*
 * Decides whether a link may be built between two points, testing length, collisions, link count
 * and money as the caller's flags ask. The collision part compares the line with existing links
 * and then with colliders tagged as no-build areas. A cached list of those colliders gives a cheap
 * box test first, and the physics queries run only when an area is near. A line that starts or
 * ends close to an area gets a finer test along both of its sides, so a link may run along an
 * area's edge.
 */
#include "vidade/builder/vidade_link_validation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/static_reset.h"
#include "engine/loop/time.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_world.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/configs/config_vavave_reri_riz.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ {

namespace {

using ConsistentPhysicsScene = GameSDK::ConsistentPhysics::ConsistentPhysicsScene;

// Length of the result buffers handed to the physics queries; the loops read only the count each
// query returns.
constexpr int kQueryCapacity = 32;

// The tagged colliders of the loaded scenes, gathered once per frame: no-build areas are level
// geometry, and most links are nowhere near one.
struct NoBuildAreas {
  // Differs from a normal frame count, so the first query gathers the colliders.
  std::int64_t frame = -1;
  std::vector<engine::Ref<engine::Collider2D>> colliders;
};
NoBuildAreas& noBuildAreas() {
  static NoBuildAreas areas;
  return areas;
}
// Puts the cache back to its empty state, frame -1 included, so the next query gathers again.
engine::StaticResetEntry noBuildReset{"Vt.VavaveReriRIZ.NoBuildAreas", [] { noBuildAreas() = NoBuildAreas(); }};

// False when no enabled no-build collider's box comes near the segment: then none of the
// queries below can find one.
bool anyNoBuildAreaNear(engine::Vec2 a, engine::Vec2 b) {
  NoBuildAreas& areas = noBuildAreas();
  if (areas.frame != engine::Time::frameCount()) {
    areas.frame = engine::Time::frameCount();
    areas.colliders.clear();
    for (engine::SceneObject* o : engine::SceneObject::findObjectsWithTag(VidadeLinkValidation::kDisallowBuildingTag))
      for (engine::Collider2D* c : o->getComponents<engine::Collider2D>()) areas.colliders.emplace_back(c);
  }
  // The end queries reach one cast radius beyond the line, so the box must be at least that much
  // larger or it would rule out areas they could find.
  const float m = VidadeLinkValidation::CircleCastRadius + 0.01f;
  const engine::Vec2 lo{std::min(a.x, b.x) - m, std::min(a.y, b.y) - m};
  const engine::Vec2 hi{std::max(a.x, b.x) + m, std::max(a.y, b.y) + m};
  for (const auto& ref : areas.colliders) {
    const engine::Collider2D* c = ref.get();
    // Tested at each use rather than when gathering, so switching a collider on or off counts
    // within the same frame.
    if (c == nullptr || !c->enabled()) continue;
    const engine::Vec2 cmin = c->boundsMin(), cmax = c->boundsMax();
    // The boxes must meet on both axes; touching counts as near.
    if (cmax.x >= lo.x && cmin.x <= hi.x && cmax.y >= lo.y && cmin.y <= hi.y) return true;
  }
  return false;
}

bool doesObjectPreventBuilding(const engine::Collider2D* c) {
  return c != nullptr && c->enabled() && c->sceneObject().compareTag(VidadeLinkValidation::kDisallowBuildingTag);
}

// Colliders that prevent building around a point; returns how many were kept.
int preventingAround(engine::PhysicsWorld2D& world, engine::Vec2 p, std::array<engine::Collider2D*, kQueryCapacity>& out) {
  std::array<engine::Collider2D*, kQueryCapacity> found{};
  const int n = world.overlapCircle(p, VidadeLinkValidation::CircleCastRadius, engine::ContactFilter2D::noFilter(), found);
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (doesObjectPreventBuilding(found[static_cast<std::size_t>(i)])) out[static_cast<std::size_t>(kept++)] = found[static_cast<std::size_t>(i)];
  return kept;
}

bool simpleObstructed(engine::PhysicsWorld2D& world, engine::Vec2 a, engine::Vec2 b) {
  const engine::Vec2 d = b - a;
  const float len = d.magnitude();
  // A line without length has no direction, and the division below would be by zero.
  if (len <= 0.0f) return false;
  std::array<engine::RayHit2D, kQueryCapacity> hits{};
  const int n = world.raycast(a, d / len, len, engine::ContactFilter2D::noFilter(), hits);
  for (int i = 0; i < n; ++i)
    if (doesObjectPreventBuilding(hits[static_cast<std::size_t>(i)].collider)) return true;
  return false;
}

// Tells whether the point lies in one of the given colliders, not in just some no-build area. An
// empty set skips the query.
bool pointIn(engine::PhysicsWorld2D& world, engine::Vec2 p, const std::array<engine::Collider2D*, kQueryCapacity>& set, int count) {
  if (count == 0) return false;
  std::array<engine::Collider2D*, kQueryCapacity> found{};
  const int n = world.overlapPoint(p, engine::ContactFilter2D::noFilter(), found);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < count; ++k)
      if (found[static_cast<std::size_t>(i)] == set[static_cast<std::size_t>(k)]) return true;
  return false;
}

}  // namespace

bool VidadeLinkValidation::areJointPositionsTheSame(engine::Vec2 a, engine::Vec2 b) { return engine::distance(a, b) < kEpsilon; }

bool VidadeLinkValidation::isMaximumLinkCountReached() {
  return static_cast<std::int32_t>(VidadeLinkComponent::linksRegistry().elements.size()) >= kMaximumAllowedLinks;
}

bool VidadeLinkValidation::isBuildingLineObstructed(engine::Vec2 start, engine::Vec2 end) {
  engine::PhysicsWorld2D* world = ConsistentPhysicsScene::physicsContextScenePhysics();
  if (world == nullptr) return false;  // no physics scene yet: nothing can obstruct
  world->syncForQueries();  // the bounds below are the fixtures', placed where their objects are now
  if (!anyNoBuildAreaNear(start, end)) return false;
  std::array<engine::Collider2D*, kQueryCapacity> startColliders{}, endColliders{};
  const int ns = preventingAround(*world, start, startColliders);
  const int ne = preventingAround(*world, end, endColliders);
  // With both ends clear of no-build colliders, one ray along the line settles it.
  if (ns == 0 && ne == 0) return simpleObstructed(*world, start, end);

  const engine::Vec2 d = end - start;
  engine::Vec2 off{-d.y, d.x};
  const float m = off.magnitude();
  off = m > 0.0f ? off / m * 0.005f : engine::Vec2::zero();
  const engine::Vec2 along = d * 0.01f;
  const engine::Vec2 p1 = start + off + along, p2 = end + off - along;
  // One clear side is enough: a line on the edge of an area is blocked on one side but free on the
  // other.
  if (!pointIn(*world, p1, startColliders, ns) && !pointIn(*world, p2, endColliders, ne) &&
      !simpleObstructed(*world, p1, p2))
    return false;
  const engine::Vec2 q1 = start - off + along, q2 = end - off - along;
  return pointIn(*world, q1, startColliders, ns) || pointIn(*world, q2, endColliders, ne) ||
         simpleObstructed(*world, q1, q2);
}

// Returns the first failure in a fixed order, so a link that is both too long and too expensive is
// reported as TooLong. Checks missing from the flags are skipped, and an empty set of flags gives
// Ok.
VidadeLinkValidation::BuildingResult VidadeLinkValidation::validateLink(const VidadeLinkElementConfig& config, engine::Vec2 start,
                                                          engine::Vec2 end, BuildingChecks checks,
                                                          std::span<VidadeLinkComponent* const> links,
                                                          const VidadeLinkComponent* except,
                                                          std::int32_t otherCostsOfTheEdit) {
  const float length = engine::distance(start, end);
  if (hasCheck(checks, BuildingChecks::Length)) {
    if (config.isTooShort(length)) return BuildingResult::TooShort;
    if (config.isTooLong(length)) return BuildingResult::TooLong;
  }
  if (hasCheck(checks, BuildingChecks::Collision)) {
    for (const VidadeLinkComponent* link : links) {
      // Leaves out the link named by the caller, which would otherwise be tested against itself.
      if (link == nullptr || link == except) continue;
      const VidadeJoint* j0 = link->getJoint(0);
      const VidadeJoint* j1 = link->getJoint(1);
      if (j0 == nullptr || j1 == nullptr) continue;
      // A link whose joints share one spot has no line to collide with.
      if (areJointPositionsTheSame(j0->buildPosition(), j1->buildPosition())) continue;
      if (link->doesOverlap(start, end)) return BuildingResult::Collision;
    }
    if (isBuildingLineObstructed(start, end)) return BuildingResult::Collision;
  }
  if (hasCheck(checks, BuildingChecks::BuildLimit) && isMaximumLinkCountReached())
    return BuildingResult::MaxLimitExceeded;
  if (hasCheck(checks, BuildingChecks::Money) && !Config_VavaveReriRIZ::infiniteBudget()) {
    // Without a budget handler nothing is left to spend, so only a build that costs nothing
    // passes.
    const std::int32_t remaining = ConstructionBudgetHandler::doesSingletonInstanceExist()
                                       ? ConstructionBudgetHandler::instance()->remainingBudget()
                                       : 0;
    // Added in 64 bits so that two large prices cannot overflow. With 100 left, a link of 80 plus
    // joints of 30 is refused, while a sum of exactly 100 passes.
    if (static_cast<std::int64_t>(remaining) < static_cast<std::int64_t>(config.actualBuildCosts(length)) + otherCostsOfTheEdit)
      return BuildingResult::NotEnoughMoney;
  }
  return BuildingResult::Ok;
}

}  // namespace Vt::VavaveReriRIZ
