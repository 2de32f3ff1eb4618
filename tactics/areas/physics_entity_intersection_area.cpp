/*
 * Turns trigger contacts into a list with one record per entity, and tells subclasses and
 * listeners when it changes. Begin and stay contacts go through entityTouching, which adds or
 * refreshes a record; an ended contact usually only marks it as exited. Before each physics step
 * dropFinalExits removes marked records that have had no contact for long enough. Every listed
 * entity carries a change subscription to the area, so adding, removing, replacing and destroying
 * must keep list and subscriptions in step. Enabling registers the area with the stepper, which
 * then runs the action from beforePhysics2D.
 */
#include "tactics/areas/physics_entity_intersection_area.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/cheats/cheat_gui_attributes.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_context.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/base/physics_entity_base.h"
#include "entities/registry/physics_entities_registry.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Tactics {

using Entities::PhysicsEntity_Base;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

void APhysicsEntityIntersectionArea::reflect(engine::TypeBuilder<APhysicsEntityIntersectionArea>& t) {
  t.notAddable();
  Vt::Snapshots::snapshotProperty(t, "IntersectingEntities", &APhysicsEntityIntersectionArea::intersectingEntities,
                                  &APhysicsEntityIntersectionArea::setIntersectingEntities);
  t.method("DrawIntersectingEntities", &APhysicsEntityIntersectionArea::DrawIntersectingEntities, {"cursor"})
      .attr(Vt::Essentials::CheatGui::CheatGuiCustomContent{});
}

void APhysicsEntityIntersectionArea::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::APhysicsEntityIntersectionArea;
  Vt::Serializer::SceneMembers::add<APhysicsEntityIntersectionArea>().dataProperty<Vt::Serializer::LayerMask>(
      ids::entitiesLayerMask, "entitiesLayerMask", &APhysicsEntityIntersectionArea::sceneLayerMask,
      &APhysicsEntityIntersectionArea::setSceneLayerMask);
}

void APhysicsEntityIntersectionArea::IntersectingEntity::serialize(Vt::Serializer::HostSerializer& s) const {
  using Vt::Serializer::HostSerializer;
  // Zero stands for an entity that is gone. deserialize reads the four values in this same order,
  // so both must change together.
  HostSerializer::serialize(s, entity ? entity->instanceId() : 0);
  HostSerializer::serialize(s, exited);
  HostSerializer::serialize(s, lastStayStep);
  HostSerializer::serialize(s, enteredStep);
}

void APhysicsEntityIntersectionArea::IntersectingEntity::deserialize(Vt::Serializer::HostSerializer& s) {
  using Vt::Serializer::HostSerializer;
  const int32_t id = HostSerializer::deserializeInt(s);
  exited = HostSerializer::deserializeBool(s);
  lastStayStep = HostSerializer::deserializeInt(s);
  enteredStep = HostSerializer::deserializeInt(s);
  // Without a registry the id cannot be resolved, so the record ends up with no entity and
  // setIntersectingEntities drops it.
  auto* registry = Entities::PhysicsEntitiesRegistry::doesSingletonInstanceExist()
                       ? Entities::PhysicsEntitiesRegistry::instance()
                       : nullptr;
  entity = registry != nullptr ? registry->findByInstanceId(id) : nullptr;
}

APhysicsEntityIntersectionArea::~APhysicsEntityIntersectionArea() {
  // Entities may outlive the area; a subscription left behind would call into a destroyed object.
  for (auto& r : _intersectingEntities) unsubscribe(r.entity.get());
}

int32_t APhysicsEntityIntersectionArea::currentStep() { return PhysicsStepper::step(); }

void APhysicsEntityIntersectionArea::setIntersectingEntities(std::vector<IntersectingEntity> records) {
  // The old entities are only reachable until the list is replaced, so they are unsubscribed
  // first. Neither the entered and exited hooks nor IntersectionsChanged run here: restoring a
  // snapshot is not an entry or an exit.
  for (auto& r : _intersectingEntities) unsubscribe(r.entity.get());
  _intersectingEntities = std::move(records);
  std::erase_if(_intersectingEntities, [](const IntersectingEntity& r) { return !r.entity; });
  for (auto& r : _intersectingEntities) subscribe(r.entity.get());
}

bool APhysicsEntityIntersectionArea::entityStillIntersecting(const PhysicsEntity_Base& entity) const {
  return std::any_of(_intersectingEntities.begin(), _intersectingEntities.end(),
                     [&](const IntersectingEntity& r) { return r.entity.get() == &entity; });
}

// Matches by entity, not by collider, so several colliders of one entity share a record and a stay
// of any of them keeps it alive.
void APhysicsEntityIntersectionArea::entityTouching(PhysicsEntity_Base& entity, int32_t step) {
  for (auto& r : _intersectingEntities) {
    if (r.entity.get() != &entity) continue;
    // Cancels a pending exit. enteredStep stays as it was, so an entity that entered at step 10,
    // left at 20 and came back at 23 still counts as inside since step 10.
    r.exited = false;
    r.lastStayStep = step;
    return;
  }
  IntersectingEntity record;
  record.entity = &entity;
  record.lastStayStep = step;
  record.enteredStep = step;
  _intersectingEntities.push_back(record);
  // The hook gets a reference into the list, so an override must not add or remove records while
  // it uses it. It runs before the subscription, so changes it makes to the entity raise no extra
  // event; the one below covers the entry.
  entered(_intersectingEntities.back());
  subscribe(&entity);
  IntersectionsChanged();
}

// Leaves lastStayStep alone, so the grace period counts from the last contact and repeated calls
// do not extend it. An entity that is not listed is ignored.
void APhysicsEntityIntersectionArea::entityLeft(PhysicsEntity_Base& entity, int32_t step) {
  for (std::size_t i = 0; i < _intersectingEntities.size(); ++i) {
    auto& r = _intersectingEntities[i];
    if (r.entity.get() != &entity) continue;
    // Entered and left within one step: there is nothing to tolerate.
    if (r.enteredStep == step)
      removeAt(i);
    else
      r.exited = true;
    return;
  }
}

void APhysicsEntityIntersectionArea::dropFinalExits(int32_t step) {
  for (std::size_t i = 0; i < _intersectingEntities.size();) {
    const auto& r = _intersectingEntities[i];
    const bool gone = !r.entity;
    // With 6 protection steps, an exited record last touched at step 20 is still kept at step 25
    // and goes at step 26. After a removal the index stays put, because the next record has moved
    // into its place.
    if (gone || (r.exited && r.lastStayStep + accidentalHopProtectionSteps <= step))
      removeAt(i);
    else
      ++i;
  }
}

void APhysicsEntityIntersectionArea::removeAt(std::size_t index) {
  // Copied because the erase destroys the original. The exited hook therefore sees a valid record
  // and a list that no longer holds the entity. It is skipped for a destroyed entity, while the
  // event is raised either way.
  const IntersectingEntity record = _intersectingEntities[index];
  _intersectingEntities.erase(_intersectingEntities.begin() + static_cast<std::ptrdiff_t>(index));
  if (record.entity) exited(record);
  unsubscribe(record.entity.get());
  IntersectionsChanged();
}

void APhysicsEntityIntersectionArea::subscribe(PhysicsEntity_Base* entity) {
  if (entity != nullptr)
    entity->subscribeChanged(
        Vt::Essentials::DependencyChanged::member<&APhysicsEntityIntersectionArea::entityChanged>(this));
}

// Must build the same callback as subscribe, member and object alike, to name the subscription it
// ends. A null entity is accepted, which lets callers pass the reference of a destroyed one.
void APhysicsEntityIntersectionArea::unsubscribe(PhysicsEntity_Base* entity) {
  if (entity != nullptr)
    entity->unsubscribeChanged(
        Vt::Essentials::DependencyChanged::member<&APhysicsEntityIntersectionArea::entityChanged>(this));
}

void APhysicsEntityIntersectionArea::entityChanged(Vt::Essentials::IDependencyObject*) { IntersectionsChanged(); }

std::vector<std::string> APhysicsEntityIntersectionArea::intersectingEntitiesLines(float time, float deltaTime) const {
  std::vector<std::string> lines{"-----" + sceneObject().name() + ":"};
  for (const auto& r : _intersectingEntities) {
    std::ostringstream row;
    // The entry step is converted to seconds and taken from the current time: at time 12 with
    // steps of 0.02, an entity that entered at step 500 shows 2.
    row << (r.entity ? r.entity->sceneObject().name() : std::string("(destroyed)")) << " Time: "
        << time - deltaTime * static_cast<float>(r.enteredStep);
    lines.push_back(row.str());
  }
  return lines;
}

Vt::Essentials::CheatGui::Cursor APhysicsEntityIntersectionArea::DrawIntersectingEntities(
    Vt::Essentials::CheatGui::Cursor cursor) {
  const engine::gui::GuiContext* gui = engine::gui::GuiContext::current();
  const bool drawing = gui && gui->inPass();
  const float line = Vt::Essentials::CheatGui::lineHeight();
  const auto lines = intersectingEntitiesLines(PhysicsStepper::time(), PhysicsStepper::deltaTime());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Space is taken even when nothing is drawn, so the returned cursor is the same inside and
    // outside a GUI pass.
    engine::Rect row = cursor.Allocate(line);
    if (i > 0) {
      // Indents the entity rows below the area's name; the width shrinks by the same amount to
      // keep the right edge in place.
      row.x += 20.0f;
      row.width -= 20.0f;
    }
    if (drawing) engine::gui::label(row, lines[i]);
  }
  return cursor;
}

APhysicsEntityIntersectionArea::Action APhysicsEntityIntersectionArea::beforePhysics2D() const {
  // The interface method is const but the action changes the list. The action holds a plain
  // pointer, so it must not run after the area is destroyed.
  auto* self = const_cast<APhysicsEntityIntersectionArea*>(this);
  return [self] { self->beforePhysics(); };
}

void APhysicsEntityIntersectionArea::onEnable() {
  // Room for a level's survivors and vehicle, so the first entries of a run do not grow it.
  _intersectingEntities.reserve(8);
  if (!registered_) {
    PhysicsStepper::registerConsistentService(this);
    registered_ = true;
  }
}

void APhysicsEntityIntersectionArea::onDisable() {
  if (registered_) {
    // Only the stepping ends here: the records and their subscriptions stay.
    PhysicsStepper::unRegisterConsistentService(this);
    registered_ = false;
  }
}

PhysicsEntity_Base* APhysicsEntityIntersectionArea::entityOf(engine::Collider2D& collider) const {
  // The layer tested is that of the collider's own object, which may differ from the layer of the
  // entity found above it.
  if (!entitiesLayerMask.contains(collider.sceneObject().layer())) return nullptr;
  return collider.getComponentInParent<PhysicsEntity_Base>(true);
}

namespace {
// A body at a non-finite place has bounds that overlap everything: it is inside no area.
bool placedFinitely(const engine::Collider2D& collider) {
  const engine::RigidBody2D* body = collider.attachedRigidbody();
  const engine::Vec3 p = collider.transform().position();
  // The body's position decides when there is one; the transform only serves colliders without a
  // body.
  const engine::Vec2 at = body ? body->position() : engine::Vec2{p.x, p.y};
  return std::isfinite(at.x) && std::isfinite(at.y);
}
}  // namespace

void APhysicsEntityIntersectionArea::onTriggerBegin(engine::Collider2D& other) {
  if (auto* e = entityOf(other); e && placedFinitely(other)) entityTouching(*e, currentStep());
}
// A stay can also create the record, so a body whose begin was refused for a non-finite place
// enters once its position is finite. If a listed body turns non-finite, the stay counts as
// leaving and the grace period runs out although the contact goes on.
void APhysicsEntityIntersectionArea::onTriggerStay(engine::Collider2D& other) {
  auto* e = entityOf(other);
  if (!e) return;
  if (placedFinitely(other))
    entityTouching(*e, currentStep());
  else
    entityLeft(*e, currentStep());
}
void APhysicsEntityIntersectionArea::onTriggerEnd(engine::Collider2D& other) {
  // No check of the place here: an ended contact counts wherever the body is now.
  if (auto* e = entityOf(other)) entityLeft(*e, currentStep());
}

}  // namespace Morn::Tactics
