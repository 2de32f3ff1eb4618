/*
 * Turns colliders into Box2D fixtures and keeps them in step with transforms, bodies and settings.
 * Setters for geometry and density store the value and raise shapeVersion_; sync() later compares
 * version, stamps and the collider-to-body map with those of the last build and rebuilds when they
 * differ. A rebuild has the subclass's makeShapes() write circles and convex polygons into a
 * ColliderShapes, already mapped into the target body's space. Colliders without a usable rigid
 * body hang on the world's ground body. Polygon outlines are first cut into convex pieces, since a
 * Box2D polygon must be convex and has a vertex limit.
 */
#include "engine/physics2d/collider_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"

namespace engine {

namespace {

// Upper 2x2 and translation of a transform's local placement (T * R * S), in the xy plane.
Affine2D localAffine(const Transform& t) {
  Quat q = t.localRotation();
  Vec3 s = t.localScale();
  // The rotated unit axes are projected onto xy, so a turn of 180 degrees about y gives x = (-1,
  // 0, 0) and mirrors the shape.
  Vec3 x = q * Vec3(1, 0, 0);
  Vec3 y = q * Vec3(0, 1, 0);
  Vec3 p = t.localPosition();
  Affine2D m;
  m.a = x.x * s.x;
  m.b = x.y * s.x;
  m.c = y.x * s.y;
  m.d = y.y * s.y;
  m.tx = p.x;
  m.ty = p.y;
  return m;
}

// Collider-local -> body-local map; with no body, collider-local -> world.
Affine2D colliderToBody(const Collider2D& c, const RigidBody2D* body) {
  const Transform* ct = &c.transform();
  if (!body) {
    const Mat4& w = ct->localToWorld();
    Affine2D m;
    m.a = w.at(0, 0);
    m.b = w.at(1, 0);
    m.c = w.at(0, 1);
    m.d = w.at(1, 1);
    m.tx = w.at(0, 3);
    m.ty = w.at(1, 3);
    return m;
  }
  const Transform* bt = &body->transform();
  Affine2D chain;
  // Parents multiply from the left, so the collider's own placement applies first; the walk stops
  // below the body.
  for (const Transform* t = ct; t && t != bt; t = t->parent()) chain = localAffine(*t) * chain;
  // A Box2D body has a position and an angle but no scale, so the body's scale is baked into the
  // vertices here.
  Vec3 s = bt->lossyScale();
  Affine2D scale;
  scale.a = s.x;
  scale.d = s.y;
  return scale * chain;
}

bool convexArea(const b2Vec2* v, int n) {
  float area = 0.0f;
  for (int i = 0; i < n; ++i) {
    const b2Vec2& p = v[i];
    const b2Vec2& q = v[(i + 1) % n];
    area += p.x * q.y - p.y * q.x;
  }
  return std::fabs(area) * 0.5f > 1e-6f;
}

}  // namespace

// Shapes of one build, by value: a rebuild (a link collider whose length changes every step)
// allocates nothing; only polygon colliders of many pieces spill over.
class ColliderShapes {
 public:
  void addPolygon(const Vec2* pts, int n) {
    if (n < 3 || n > b2_maxPolygonVertices) return;
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < n; ++i) v[i] = b2Vec2(pts[i].x, pts[i].y);
    if (!convexArea(v, n)) return;
    // Box2D welds points closer than its slop; refuse shapes it would reduce below a triangle.
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        if (b2DistanceSquared(v[i], v[j]) < 0.5f * b2_linearSlop * 0.5f * b2_linearSlop) return;
    // A slot is taken only after all checks, since next() counts it at once and a refused shape
    // must leave size() unchanged.
    Slot& s = next();
    s.isCircle = false;
    s.polygon.Set(v, n);
  }
  void addCircle(Vec2 c, float r) {
    if (!(r > 0.0f) || !std::isfinite(r)) return;
    Slot& s = next();
    s.isCircle = true;
    s.circle.m_p.Set(c.x, c.y);
    s.circle.m_radius = r;
  }
  [[nodiscard]] int size() const { return count_; }
  [[nodiscard]] const b2Shape* at(int i) const {
    const Slot& s = i < kInline ? inline_[i] : more_[static_cast<std::size_t>(i - kInline)];
    return s.isCircle ? static_cast<const b2Shape*>(&s.circle) : &s.polygon;
  }

 private:
  struct Slot {
    bool isCircle = false;
    b2PolygonShape polygon;
    b2CircleShape circle;
  };
  static constexpr int kInline = 3;  // a capsule: its box and two end circles
  // The first three shapes are inline; the fourth has i = 3 and becomes more_[0], which at() finds
  // by subtracting kInline. A later call may grow more_ and move its slots, so the reference is
  // for immediate use.
  Slot& next() {
    const int i = count_++;
    if (i < kInline) return inline_[i];
    return more_.emplace_back();
  }
  Slot inline_[kInline];
  std::vector<Slot> more_;
  int count_ = 0;
};

namespace {

float signedArea(const std::vector<Vec2>& p) {
  float a = 0.0f;
  for (std::size_t i = 0; i < p.size(); ++i) a += cross(p[i], p[(i + 1) % p.size()]);
  return a * 0.5f;
}

// Needs a counter-clockwise triangle. Points on the border count as inside, so decompose() refuses
// an ear that another vertex touches.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return cross(b - a, p - a) >= 0.0f && cross(c - b, p - b) >= 0.0f && cross(a - c, p - c) >= 0.0f;
}

// Needs counter-clockwise order. Every corner must turn strictly left, so a square with an extra
// point in the middle of a side is not convex here.
bool isConvex(const std::vector<Vec2>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    if (cross(b - a, c - b) <= 0.0f) return false;
  }
  return true;
}

}  // namespace

Affine2D Affine2D::operator*(const Affine2D& o) const {
  Affine2D r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}
float Affine2D::scaleX() const { return std::sqrt(a * a + b * b); }
float Affine2D::scaleY() const { return std::sqrt(c * c + d * d); }
float Affine2D::angle() const { return std::atan2(b, a); }

// --- Collider2D ---

namespace {
// Room from the start for a capsule's box and end circles, and for the pairs a few climbers
// ignore at once: a collider first built or first climbed over in the middle of a run (a
// humanoid's first fall or climb) then grows no list.
constexpr std::size_t kFixturesReserved = 3;
constexpr std::size_t kIgnoredReserved = 4;
}  // namespace

Collider2D::Collider2D() {
  fixtures_.reserve(kFixturesReserved);
  ignored_.reserve(kIgnoredReserved);
}

// Copies settings only. World, fixtures and ignored pairs are not taken over, so the copy gets its
// own fixtures from its own sync().
Collider2D::Collider2D(const Collider2D& o)
    : Behaviour(o),
      usedByEffector(o.usedByEffector),
      usedByComposite(o.usedByComposite),
      isTrigger_(o.isTrigger_),
      offset_(o.offset_),
      sharedMaterial_(o.sharedMaterial_),
      density_(o.density_) {
  fixtures_.reserve(kFixturesReserved);
  ignored_.reserve(kIgnoredReserved);
}

Collider2D::~Collider2D() {
  if (world_) world_->removeCollider(*this);
}

void Collider2D::reflect(TypeBuilder<Collider2D>& t) {
  t.property("isTrigger", &Collider2D::isTrigger, &Collider2D::setIsTrigger);
  t.property("offset", &Collider2D::offset, &Collider2D::setOffset);
  t.property("sharedMaterial", &Collider2D::sharedMaterial, &Collider2D::setSharedMaterial);
  t.property("density", &Collider2D::density, &Collider2D::setDensity);
  t.field("usedByEffector", &Collider2D::usedByEffector);
  t.field("usedByComposite", &Collider2D::usedByComposite);
}

void Collider2D::onEnable() { PhysicsWorld2D::of(sceneObject()).addCollider(*this); }
void Collider2D::onDisable() {
  if (world_) world_->removeCollider(*this);
}

void Collider2D::setIsTrigger(bool t) {
  if (isTrigger_ == t) return;
  isTrigger_ = t;
  for (b2Fixture* f : fixtures_) f->SetSensor(t);
}
void Collider2D::setOffset(Vec2 o) {
  offset_ = o;
  markShapeDirty();
}
void Collider2D::setSharedMaterial(PhysicsMaterial2D* m) {
  sharedMaterial_ = m;
  // Live fixtures and their touching contacts take the new values at once; no rebuild, so
  // contacts go on without ending.
  if (!fixtures_.empty()) refreshMaterial(bodyOfFixtures());
}
void Collider2D::setDensity(float d) {
  density_ = d;
  markShapeDirty();
}

RigidBody2D* Collider2D::attachedRigidbody() const { return getComponentInParent<RigidBody2D>(); }
float Collider2D::depth() const { return transform().position().z; }

Vec2 Collider2D::boundsMin() const {
  if (fixtures_.empty()) return {};
  // Starts from a real box because a default b2AABB is uninitialised. The boxes belong to the
  // current fixtures, so a changed size shows only after the next sync().
  b2AABB box = fixtures_[0]->GetAABB(0);
  for (b2Fixture* f : fixtures_)
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) box.Combine(f->GetAABB(i));
  return {box.lowerBound.x, box.lowerBound.y};
}
Vec2 Collider2D::boundsMax() const {
  if (fixtures_.empty()) return {};
  b2AABB box = fixtures_[0]->GetAABB(0);
  for (b2Fixture* f : fixtures_)
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) box.Combine(f->GetAABB(i));
  return {box.upperBound.x, box.upperBound.y};
}
bool Collider2D::overlapPoint(Vec2 p) const {
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(b2Vec2(p.x, p.y))) return true;
  return false;
}

void Collider2D::destroyFixtures() {
  if (builtBody_)
    for (b2Fixture* f : fixtures_) builtBody_->DestroyFixture(f);
  fixtures_.clear();
  builtBody_ = nullptr;
}

// Several changes between two syncs cost one rebuild, as sync() only compares this counter with
// builtVersion_.
void Collider2D::markShapeDirty() {
  ++shapeVersion_;
  if (world_) world_->markQueryDirty();
}

void Collider2D::setIgnoreCollision(Collider2D& other, bool ignore) {
  if (&other == this) return;
  // Both colliders record the pair, so either can answer isIgnoringCollision(), and repeated calls
  // leave a single entry. Refiltering makes Box2D reconsider contacts that already exist.
  auto set = [ignore](Collider2D& c, std::int32_t id) {
    auto it = std::find(c.ignored_.begin(), c.ignored_.end(), id);
    if (ignore && it == c.ignored_.end()) c.ignored_.push_back(id);
    if (!ignore && it != c.ignored_.end()) c.ignored_.erase(it);
  };
  set(*this, other.instanceId());
  set(other, instanceId());
  refilter();
  other.refilter();
}

bool Collider2D::isIgnoringCollision(const Collider2D& other) const {
  return std::find(ignored_.begin(), ignored_.end(), other.instanceId()) != ignored_.end();
}

RigidBody2D* Collider2D::bodyOfFixtures() const {
  // The ground body stands for no RigidBody2D, so its user data must not be read as one.
  if (!builtBody_ || !world_ || builtBody_ == world_->groundBody()) return nullptr;
  return reinterpret_cast<RigidBody2D*>(builtBody_->GetUserData().pointer);
}

void Collider2D::refilter() {
  for (b2Fixture* f : fixtures_) f->Refilter();
}

void Collider2D::refreshMaterial(RigidBody2D* rb) {
  PhysicsMaterial2D* mat = sharedMaterial_.get();
  if (!mat && rb) mat = rb->sharedMaterial.get();
  const float friction = mat ? mat->friction : 0.4f;
  const float bounciness = mat ? mat->bounciness : 0.0f;
  if (friction == builtFriction_ && bounciness == builtBounciness_) return;
  builtFriction_ = friction;
  builtBounciness_ = bounciness;
  for (b2Fixture* f : fixtures_) {
    f->SetFriction(friction);
    f->SetRestitution(bounciness);
  }
  // Touching contacts mixed the old values when they began.
  if (!builtBody_) return;
  for (b2ContactEdge* e = builtBody_->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    // The list holds the contacts of all fixtures on the body, so those of other colliders are
    // skipped.
    if (reinterpret_cast<Collider2D*>(c->GetFixtureA()->GetUserData().pointer) == this ||
        reinterpret_cast<Collider2D*>(c->GetFixtureB()->GetUserData().pointer) == this) {
      c->ResetFriction();
      c->ResetRestitution();
    }
  }
}

// Works in three stages: return if no stamp or version moved, keep the fixtures if body and map
// come out equal, else rebuild. The first two still refresh layer filtering and material.
void Collider2D::sync(PhysicsWorld2D& world) {
  world_ = &world;
  // Runs for every collider before every step and query: when the fixtures hang on a body of
  // this very object, that body is the nearest one up the hierarchy, without walking it.
  RigidBody2D* built = builtBody_ && builtBody_ != world.groundBody()
                           ? reinterpret_cast<RigidBody2D*>(builtBody_->GetUserData().pointer)
                           : nullptr;
  const int layer = sceneObject().layer();
  // Untouched placements (own and body's) and shape: the fixtures stand as built. A body that
  // appears or goes up the hierarchy resets the stamp or the fixtures.
  if (builtBody_ && builtVersion_ == shapeVersion_ && builtStamp_ == transform().placementStamp() &&
      (built ? built->b2body() == builtBody_ && built->world() == &world &&
                   builtBodyStamp_ == built->transform().placementStamp()
             : builtBodyStamp_ == 0)) {
    if (layer != builtLayer_) {
      builtLayer_ = layer;
      refilter();
    }
    refreshMaterial(built);
    return;
  }
  RigidBody2D* rb = nullptr;
  if (built && &built->sceneObject() == &sceneObject()) rb = built;
  if (!rb) rb = attachedRigidbody();
  // A rigid body without a Box2D body, or in another world, cannot hold fixtures here; the
  // collider then goes to the ground body.
  if (rb && (!rb->b2body() || rb->world() != &world)) rb = nullptr;
  b2Body* target = rb ? rb->b2body() : world.groundBody();
  Affine2D map = colliderToBody(*this, rb);
  builtStamp_ = transform().placementStamp();
  builtBodyStamp_ = rb ? rb->transform().placementStamp() : 0;
  // A changed stamp need not change the map. A collider carried along by its moving body keeps its
  // fixtures; one on the ground body that shifts by (1, 0) gets a new tx and is rebuilt.
  if (builtBody_ == target && builtVersion_ == shapeVersion_ && map == builtMap_) {
    // A changed layer keeps the fixtures but filters their contacts again: touching pairs the
    // layer matrix now ignores end at the next step.
    if (layer != builtLayer_) {
      builtLayer_ = layer;
      refilter();
    }
    refreshMaterial(rb);
    return;
  }
  builtLayer_ = layer;
  RigidBody2D* oldRb = built;
  destroyFixtures();
  builtMap_ = map;
  builtVersion_ = shapeVersion_;
  builtBody_ = target;
  ColliderShapes shapes;
  makeShapes(map, shapes);
  // Warned once per collider, since a shape that changes often would otherwise repeat this at each
  // rebuild. The build goes on with no fixtures.
  if (shapes.size() == 0 && !warnedDegenerate_) {
    warnedDegenerate_ = true;
    Log::warning("Collider2D: the shape is degenerate (zero size or too few points); it collides with nothing.",
                 this);
  }
  PhysicsMaterial2D* mat = sharedMaterial_.get();
  if (!mat && rb) mat = rb->sharedMaterial.get();
  b2FixtureDef def;
  def.density = density_;
  def.friction = builtFriction_ = mat ? mat->friction : 0.4f;
  def.restitution = builtBounciness_ = mat ? mat->bounciness : 0.0f;
  def.isSensor = isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  for (int i = 0; i < shapes.size(); ++i) {
    // CreateFixture() clones the shape, so a pointer into the local store is enough.
    def.shape = shapes.at(i);
    fixtures_.push_back(target->CreateFixture(&def));
  }
  world.noteFixtureless(*this, fixtures_.empty());
  if (rb) rb->applyMass();
  // The former body lost these fixtures, so its mass has to be worked out again too.
  if (oldRb && oldRb != rb) oldRb->applyMass();
}

// --- shapes ---

void CircleCollider2D::reflect(TypeBuilder<CircleCollider2D>& t) {
  t.property("radius", &CircleCollider2D::radius, &CircleCollider2D::setRadius);
}
void CircleCollider2D::setRadius(float r) {
  radius_ = r;
  markShapeDirty();
}
void CircleCollider2D::makeShapes(const Affine2D& m, ColliderShapes& out) const {
  // A circle cannot become an ellipse: under uneven scale the larger one counts, so radius 0.5 at
  // scales 2 and 3 gives 1.5.
  out.addCircle(m.apply(offset()), radius_ * std::max(m.scaleX(), m.scaleY()));
}

void BoxCollider2D::reflect(TypeBuilder<BoxCollider2D>& t) {
  t.property("size", &BoxCollider2D::size, &BoxCollider2D::setSize);
}
void BoxCollider2D::setSize(Vec2 s) {
  size_ = s;
  markShapeDirty();
}
void BoxCollider2D::makeShapes(const Affine2D& m, ColliderShapes& out) const {
  Vec2 h = size_ * 0.5f, o = offset();
  // Each corner is mapped on its own, so rotation, shear and mirroring all reach the polygon. A
  // reversed winding does not matter, as b2PolygonShape::Set() builds the hull itself.
  const Vec2 pts[4]{m.apply(o + Vec2(-h.x, -h.y)), m.apply(o + Vec2(h.x, -h.y)), m.apply(o + Vec2(h.x, h.y)),
                    m.apply(o + Vec2(-h.x, h.y))};
  out.addPolygon(pts, 4);
}

void CapsuleCollider2D::reflect(TypeBuilder<CapsuleCollider2D>& t) {
  t.property("size", &CapsuleCollider2D::size, &CapsuleCollider2D::setSize);
  t.property("direction", &CapsuleCollider2D::direction, &CapsuleCollider2D::setDirection);
}
void CapsuleCollider2D::setSize(Vec2 s) {
  size_ = s;
  markShapeDirty();
}
void CapsuleCollider2D::setDirection(CapsuleDirection2D d) {
  direction_ = d;
  markShapeDirty();
}
// Built from a box and a circle at each end. Size (1, 3), vertical, at scale 1: thick = 1, len =
// 3, r = 0.5, half = 1, so the box spans -1 to 1 and the circles reach -1.5 to 1.5, the full
// length of 3.
void CapsuleCollider2D::makeShapes(const Affine2D& m, ColliderShapes& out) const {
  float sx = m.scaleX(), sy = m.scaleY();
  // Zero scale would divide by zero below; adding no shape lets sync() report the collider as
  // degenerate.
  if (!(sx > 0.0f) || !(sy > 0.0f)) return;
  Vec2 right{m.a / sx, m.b / sx}, up{m.c / sy, m.d / sy};
  Vec2 c = m.apply(offset());
  float w = std::fabs(size_.x) * sx, h = std::fabs(size_.y) * sy;
  // Along the capsule's long axis: `len`; across it: `thick`.
  bool vertical = direction_ == CapsuleDirection2D::Vertical;
  float thick = vertical ? w : h, len = vertical ? h : w;
  Vec2 along = vertical ? up : right, across = vertical ? right : up;
  float r = thick * 0.5f;
  // No straight part is left: a vertical capsule of size (2, 1) becomes a circle of radius 1.
  if (len <= thick) {
    out.addCircle(c, r);
    return;
  }
  float half = (len - thick) * 0.5f;
  const Vec2 pts[4]{c - across * r - along * half, c + across * r - along * half, c + across * r + along * half,
                    c - across * r + along * half};
  out.addPolygon(pts, 4);
  out.addCircle(c - along * half, r);
  out.addCircle(c + along * half, r);
}

void PolygonCollider2D::reflect(TypeBuilder<PolygonCollider2D>& t) {
  t.property("points", &PolygonCollider2D::points, &PolygonCollider2D::setPoints);
}
void PolygonCollider2D::setPoints(std::vector<Vec2> p) {
  points_ = std::move(p);
  markShapeDirty();
}

// Clips ears into triangles, then merges them. Returns counter-clockwise convex pieces of at most
// b2_maxPolygonVertices points, or nothing for non-finite input, fewer than three points after
// cleaning, or an outline that cannot be clipped to the end.
std::vector<std::vector<Vec2>> PolygonCollider2D::decompose(const std::vector<Vec2>& polygon) {
  std::vector<Vec2> p;
  for (Vec2 v : polygon) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
    if (p.empty() || !p.back().exactlyEquals(v)) p.push_back(v);
  }
  while (p.size() > 1 && p.front().exactlyEquals(p.back())) p.pop_back();
  if (p.size() < 3) return {};
  // Everything below reads a positive cross product as a convex corner, which holds only for
  // counter-clockwise order.
  if (signedArea(p) < 0.0f) std::reverse(p.begin(), p.end());
  if (p.size() <= static_cast<std::size_t>(b2_maxPolygonVertices) && isConvex(p)) return {p};
  std::vector<std::vector<Vec2>> tris;
  while (p.size() > 3) {
    bool clipped = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      std::size_t ip = (i + p.size() - 1) % p.size(), in = (i + 1) % p.size();
      Vec2 a = p[ip], b = p[i], c = p[in];
      if (cross(b - a, c - b) <= 0.0f) continue;  // reflex or flat
      bool ear = true;
      for (std::size_t j = 0; j < p.size() && ear; ++j)
        if (j != ip && j != i && j != in && insideTriangle(p[j], a, b, c)) ear = false;
      if (!ear) continue;
      tris.push_back({a, b, c});
      // Cutting off b leaves an outline with one vertex less, so n vertices give n - 2 triangles
      // when no flat vertex is dropped.
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) {
      // Self-intersecting or collinear remains: drop a flat vertex, else give up.
      bool dropped = false;
      for (std::size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
        if (cross(b - a, c - b) == 0.0f) {
          p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
          dropped = true;
          break;
        }
      }
      // Giving up returns nothing, even if triangles were already cut, so no partial outline
      // collides.
      if (!dropped) return {};
    }
  }
  if (p.size() == 3 && signedArea(p) > 0.0f) tris.push_back(p);
  // Greedy merge of neighbouring pieces while the union stays convex and small enough.
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < tris.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < tris.size() && !merged; ++j) {
        auto& A = tris[i];
        auto& B = tris[j];
        // The two shared vertices count once in the union: two triangles give 3 + 3 - 2 = 4.
        if (A.size() + B.size() - 2 > static_cast<std::size_t>(b2_maxPolygonVertices)) continue;
        // Shared edge A[k]->A[k+1] == B[l+1]->B[l].
        for (std::size_t k = 0; k < A.size() && !merged; ++k) {
          Vec2 a0 = A[k], a1 = A[(k + 1) % A.size()];
          for (std::size_t l = 0; l < B.size(); ++l) {
            if (!(B[l].exactlyEquals(a1) && B[(l + 1) % B.size()].exactlyEquals(a0))) continue;
            // The union follows A to the start of the shared edge, takes B's other vertices, then
            // the rest of A. With A = P, Q, R and B = R, Q, S the edge is Q to R (k = 1, l = 0)
            // and the union is P, Q, S, R.
            std::vector<Vec2> u;
            for (std::size_t s = 0; s <= k; ++s) u.push_back(A[s]);
            for (std::size_t s = 2; s < B.size(); ++s) u.push_back(B[(l + s) % B.size()]);
            for (std::size_t s = k + 1; s < A.size(); ++s) u.push_back(A[s]);
            if (isConvex(u)) {
              A = std::move(u);
              // As j > i, erasing leaves A in place. merged then ends the for loops and the search
              // restarts, since B and the indices no longer fit.
              tris.erase(tris.begin() + static_cast<std::ptrdiff_t>(j));
              merged = true;
            }
            break;
          }
        }
      }
    }
  }
  return tris;
}

void PolygonCollider2D::makeShapes(const Affine2D& m, ColliderShapes& out) const {
  for (auto& piece : decompose(points_)) {
    if (piece.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) continue;
    Vec2 mapped[b2_maxPolygonVertices];
    int n = 0;
    // The offset is in collider space, so it is added before the map scales and rotates the point.
    for (Vec2 v : piece) mapped[n++] = m.apply(v + offset());
    out.addPolygon(mapped, n);
  }
}

}  // namespace engine
