// One 2D physics world (a Box2D world plus a static ground body). The default world is shared
// by every scene without its own physics and stepped by the engine's fixed step; a scene loaded
// with local physics owns a world that only simulate() advances.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/physics2d/flat_key_index.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/slot_list.h"
#include "engine/scene/scene.h"

class b2World;
class b2Body;
class b2Contact;
class b2Fixture;

namespace engine {

class Engine;
class SceneObject;
class RigidBody2D;
class Collider2D;
class Joint2D;
class HostBehaviour;

class PhysicsWorld2D final : public ScenePhysics {
 public:
  PhysicsWorld2D();
  ~PhysicsWorld2D() override;
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  // The world shared by scenes without their own physics (made on first use).
  static PhysicsWorld2D& defaultWorld();
  // The world of a scene: its own when loaded with local physics, else the default one.
  static PhysicsWorld2D& ofScene(Scene scene);
  static PhysicsWorld2D& of(const SceneObject& object);

  // Pushes changed transforms, steps by dt, writes poses back, then delivers contacts and joint
  // breaks. dt <= 0 only syncs.
  void simulate(float dt);
  // Pushes changed transforms and rebuilds changed colliders and joints.
  void syncTransforms();
  // Brings bodies and fixtures (and so collider bounds) up to date with their transforms, as
  // every query does first; cheap when no placement anywhere and no shape changed since.
  void syncForQueries();
  // A collider's shape changed: the next query syncs.
  void markQueryDirty() { queryDirty_ = true; }
  std::int64_t stepCount() const { return stepCount_; }

  Vec2 gravity() const;
  void setGravity(Vec2 g);
  bool queryTriggers = true;
  bool raysReportStartInside = true;

  void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool getIgnoreLayerCollision(int layerA, int layerB) const;
  // Kept by the colliders themselves (Collider2D::setIgnoreCollision): holds in every world.
  void ignoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
  bool getIgnoreCollision(const Collider2D& a, const Collider2D& b) const;

  // Every hit along the ray, sorted by fraction (ties by collider instance id), one per
  // collider. The span form writes as many as fit and returns that count; the vector form
  // replaces the vector's contents with all hits (keep the vector to reuse its memory).
  int raycast(Vec2 origin, Vec2 direction, float distance, const ContactFilter2D& filter,
              std::span<RayHit2D> results);
  int raycast(Vec2 origin, Vec2 direction, float distance, const ContactFilter2D& filter,
              std::vector<RayHit2D>& results);
  RayHit2D raycastFirst(Vec2 origin, Vec2 direction, float distance,
                        const ContactFilter2D& filter = ContactFilter2D::noFilter());
  // Overlap tests: colliders in instance-id order, span and vector forms as for raycast.
  int overlapCircle(Vec2 center, float radius, const ContactFilter2D& filter, std::span<Collider2D*> results);
  int overlapCircle(Vec2 center, float radius, const ContactFilter2D& filter, std::vector<Collider2D*>& results);
  int overlapBox(Vec2 center, Vec2 size, float angleDeg, const ContactFilter2D& filter,
                 std::span<Collider2D*> results);
  int overlapBox(Vec2 center, Vec2 size, float angleDeg, const ContactFilter2D& filter,
                 std::vector<Collider2D*>& results);
  int overlapPoint(Vec2 point, const ContactFilter2D& filter, std::span<Collider2D*> results);
  int overlapPoint(Vec2 point, const ContactFilter2D& filter, std::vector<Collider2D*>& results);
  // Every other collider overlapping any part of `collider`.
  int overlapCollider(Collider2D& collider, const ContactFilter2D& filter, std::span<Collider2D*> results);
  int overlapCollider(Collider2D& collider, const ContactFilter2D& filter, std::vector<Collider2D*>& results);
  // Shortest distance between two colliders of this world (0 when they overlap; -1 when unbuilt).
  float distance(Collider2D& a, Collider2D& b);


  // Box2D access for the components of this layer.
  b2World& b2() { return *world_; }
  b2Body* groundBody() const { return ground_; }
  float lastInvDt() const { return lastInvDt_; }

  // Registration (components call these when they come and go).
  void addBody(RigidBody2D& body);
  void removeBody(RigidBody2D& body);
  void addCollider(Collider2D& collider);
  void removeCollider(Collider2D& collider);
  void addJoint(Joint2D& joint);
  void removeJoint(Joint2D& joint);
  // The body's b2Body is going away: detach what hangs on it.
  void bodyDestroying(b2Body* body);

  // Moves the subtree's bodies, colliders and joints into `target` (pre-order; joints, then
  // bodies leave; bodies, then joints arrive), keeping poses, velocities and awake flags.
  static void moveSubtree(SceneObject& root, PhysicsWorld2D& from, PhysicsWorld2D& to);

  class Listener;
  class Filter;

 private:
  // Solver data of one Box2D contact, recorded during Step.
  struct ContactRecord {
    float normalImpulse[2] = {0, 0};
    float tangentImpulse[2] = {0, 0};
    Vec2 relVel[2];  // vB - vA at each manifold point
    bool solved = false;
    bool preSolved = false;
  };
  // A touching (collider, collider) pair; sub-fixture contacts are merged into it.
  struct Pair {
    std::uint64_t key = 0;  // both instance ids, smaller first
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    std::shared_ptr<Liveness> la, lb;
    bool trigger = false;
    bool awake = true;
    bool removed = false;      // its collider left the world since the pair was recorded
    bool announced = false;    // receivers were told it began and not yet that it ended
    std::int32_t before = -1;      // its entry in last step's pairs, or -1
    std::uint32_t firstPoint = 0;  // into points_, as seen by `a`
    std::uint32_t pointCount = 0;
  };
  enum class ContactPhase { Begin, Stay, End };
  void stepOnce(float dt);
  void writeBack();
  void collectPairs();
  void dispatchContacts();
  void deliver(const Pair& p, std::span<const ContactPoint2D> points, ContactPhase phase, bool sideA);
  // Ends the announced pairs of a collider that leaves the world (disabled, destroyed, moved).
  void endPairsOf(const Collider2D& collider);
  void checkBreaks();
  bool passes(const Collider2D& c, const ContactFilter2D& filter) const;
  // A query shape in world space.
  struct OverlapShape {
    enum class Kind { Circle, Box, Point, Collider };
    Kind kind = Kind::Point;
    Vec2 center{};
    float radius = 0.0f;
    Vec2 size{};
    float angleDeg = 0.0f;
    Collider2D* collider = nullptr;
  };
  // Fill the scratch lists with every result, sorted; the public queries copy them out.
  void findRayHits(Vec2 origin, Vec2 direction, float distance, const ContactFilter2D& filter);
  void findOverlaps(const OverlapShape& shape, const ContactFilter2D& filter);
  void appendOverlaps(const void* shape, const void* xf, const ContactFilter2D& filter, const Collider2D* except);
  // Lists in candidates_, once each, the colliders whose fixtures' tree boxes touch the box.
  void gatherCandidates(Vec2 lo, Vec2 hi);
  class TreeQuery;
  // A collider's build on a body left it with no fixture (or with some again).
  void noteFixtureless(Collider2D& c, bool fixtureless);
  ContactRecord& recordOf(const b2Contact* contact);

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Filter> filter_;
  b2Body* ground_ = nullptr;
  struct BodySlot {
    static std::int32_t& slot(RigidBody2D& b);
  };
  struct ColliderSlot {
    static std::int32_t& slot(Collider2D& c);
  };
  struct FixturelessSlot {
    static std::int32_t& slot(Collider2D& c);
  };
  struct JointSlot {
    static std::int32_t& slot(Joint2D& j);
  };
  physics2d::SlotList<RigidBody2D, BodySlot> bodies_;
  physics2d::SlotList<Collider2D, ColliderSlot> colliders_;
  physics2d::SlotList<Joint2D, JointSlot> joints_;
  // Colliders built on a body without a fixture (a degenerate shape), found by no fixture walk.
  physics2d::SlotList<Collider2D, FixturelessSlot> fixtureless_;
  std::uint32_t layerIgnore_[32] = {};
  std::uint64_t syncedStamp_ = 0;  // the latest placement stamp at the last sync
  bool queryDirty_ = true;
  // Per-step contact bookkeeping: flat tables reused across steps, so a warm step allocates
  // nothing. Pairs keep the order Box2D's contact list gave them; the indexes only look up.
  std::vector<ContactRecord> records_;
  physics2d::FlatKeyIndex recordIndex_;
  std::vector<Pair> pairs_, current_;  // last step's touching pairs, this step's
  physics2d::FlatKeyIndex pairIndex_, currentIndex_;
  std::vector<std::pair<b2Contact*, std::int32_t>> touching_;  // contact, index into current_
  std::vector<ContactPoint2D> points_;
  Collision2D collision_;
  std::vector<std::pair<HostBehaviour*, std::shared_ptr<Liveness>>> receivers_;
  std::vector<RayHit2D> rayScratch_;
  std::vector<Collider2D*> overlapScratch_;
  std::vector<Collider2D*> candidates_;
  std::uint64_t queryMark_ = 0;
  std::int64_t stepCount_ = 0;
  float lastInvDt_ = 0.0f;
  bool dispatching_ = false;
  int deliverDepth_ = 0;  // a callback that removes a collider delivers from inside a delivery
  friend class Listener;
  friend class Filter;
  friend class Collider2D;
};

namespace physics2d {

// Physics settings of the engine's own stepping.
struct Settings {
  bool autoStep = true;  // the default world is simulated in every fixed step
};
Settings& settings();

// Wires the physics layer into an engine: a world per scene loaded with local physics, worlds
// follow moved objects, and the default world steps after onFixedStep.
void install(Engine& engine);

}  // namespace physics2d

// Registers the physics component types.
void registerPhysics2DTypes(TypeRegistry& registry);

}  // namespace engine
