#include "vidade/elements/vidade_construction_element.h"

#include <algorithm>
#include <cmath>

#include "engine/physics2d/physics_world.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"

namespace Vt::VavaveReriRIZ {

VidadeConstructionElement::VidadeConstructionElement(const VidadeConstructionElement& o)
    : InitializationBehaviour<>(o), IConstructionCosts(o), elementConfig(o.elementConfig) {}

namespace {
constexpr std::size_t kUsualCollisionsPerStep = 4;
}  // namespace

void VidadeConstructionElement::queueCollision(const engine::Collision2D& collision, bool fromCollisionStay) {
  frameExternalCollisions_.emplace_back();
  if (!frameExternalCollisions_.back().assign(collision, fromCollisionStay)) frameExternalCollisions_.pop_back();
}

engine::RigidBody2D* VidadeConstructionElement::rigidBody() const {
  if (!rigidBodyLooked_) {
    rigidBody_ = getComponent<engine::RigidBody2D>();
    rigidBodyLooked_ = true;
  }
  return rigidBody_;
}

void VidadeConstructionElement::initElement(bool isPreviewElement, std::int32_t elementId) {
  frameExternalCollisions_.clear();
  if (isPreviewElement) {
    elementId_ = 0;
  } else if (elementId <= 0) {
    elementId_ = ElementIdCnt++;
  } else {
    elementId_ = elementId;
    if (elementId >= ElementIdCnt) ElementIdCnt = elementId + 1;
  }
  // Room for the contacts of a usual step (a wheel or two, a few feet), taken while the bridge
  // is built rather than at an element's first contacts in the run.
  if (!isPreviewElement) frameExternalCollisions_.reserve(kUsualCollisionsPerStep);
  isInitialized_ = true;
  isPreviewElement_ = isPreviewElement;
  physicsConfig_ = VidadePhysicsSolverManager::getPhysicsSolverConfig();
  if (ConstructionBudgetHandler::doesSingletonInstanceExist())
    ConstructionBudgetHandler::instance()->addIConstructionCostsElement(this);
}

void VidadeConstructionElement::deInit() {
  deInitElementImpl();
  elementId_ = 0;
  isInitialized_ = false;
  if (ConstructionBudgetHandler::doesSingletonInstanceExist())
    ConstructionBudgetHandler::instance()->removeIConstructionCostsElement(this);
}

bool VidadeConstructionElement::destroyElement() {
  if (isDestroying_ || !isInitialized_) return false;
  Undo::ChangeHistory::UndoGroupHandle group = Undo::ChangeHistory::beginUndoGroup();
  // The removal command destroys this object; the liveness reference tells whether it is gone.
  engine::Ref<VidadeConstructionElement> self(this);
  isDestroying_ = true;
  removingThroughHistory_ = true;
  const std::size_t pending = VidadeLinkComponent::pendingDetachCount();
  bool removed = false;
  try {
    removed = destroyElementImpl();
  } catch (...) {
    if (self) isDestroying_ = removingThroughHistory_ = false;
    VidadeLinkComponent::flushPendingDetaches(pending);
    throw;
  }
  if (self && removed && isInitialized_) deInit();
  if (self) isDestroying_ = removingThroughHistory_ = false;
  VidadeLinkComponent::flushPendingDetaches(pending);
  return removed;
}

void VidadeConstructionElement::onDestroyEx() {
  GameSDK::SelectableElementRootBinding::forget(dynamic_cast<const GameSDK::ISelectableElement*>(this));
  InitializationBehaviour<>::onDestroyEx();
  if (!isInitialized_) return;
  const bool was = isDestroying_;
  isDestroying_ = true;
  deInit();
  isDestroying_ = was;
}

void VidadeConstructionElement::setRigidbodyDynamic(bool enable) {
  engine::RigidBody2D* body = rigidBody();
  if (body == nullptr) return;
  body->setBodyType(enable ? engine::RigidbodyType2D::Dynamic : engine::RigidbodyType2D::Kinematic);
  if (enable) {
    const float m = rigidbodyMass();
    body->setMass(m > 0.0f ? m : 1.0f);
    setRigidbodyZeroParams();
  }
}

void VidadeConstructionElement::setRigidbodyZeroParams() {
  engine::RigidBody2D* body = rigidBody();
  if (body == nullptr) return;
  body->setDrag(0.0f);
  body->setAngularDrag(0.0f);
  body->setGravityScale(0.0f);
}

bool VidadeConstructionElement::isDynamic() const {
  const engine::RigidBody2D* body = rigidBody();
  return body != nullptr && body->bodyType() == engine::RigidbodyType2D::Dynamic;
}

bool VidadeConstructionElement::isMovedByHostPhysics() const {
  const engine::RigidBody2D* body = rigidBody();
  return body != nullptr && body->bodyType() != engine::RigidbodyType2D::Kinematic;
}

float VidadeConstructionElement::getMaximumImpulseFromCollision(const FrameExternalCollisionContainer& collision) {
  // A body the physics moves counts with the bodies joined to it (a wheel carries its truck, a
  // body its head); a kinematic link's or the ground's mass is only a template value, and counts
  // only when neither side is moved by the physics.
  const float c1 = collision.rigidbody != nullptr ? collision.rigidbody->connectedMass() : 0.0f;
  const float c2 = collision.otherRigidbody != nullptr ? collision.otherRigidbody->connectedMass() : 0.0f;
  float smaller = 0.0f;
  if (c1 > 0.0f || c2 > 0.0f) {
    smaller = c1 > 0.0f && c2 > 0.0f ? std::min(c1, c2) : std::max(c1, c2);
  } else {
    const float m1 = collision.rigidbody != nullptr ? collision.rigidbody->mass() : 0.0f;
    const float m2 = collision.otherRigidbody != nullptr ? collision.otherRigidbody->mass() : m1;
    smaller = collision.otherRigidbody != nullptr && collision.rigidbody != nullptr ? std::min(m1, m2)
              : collision.otherRigidbody != nullptr                                  ? m2
                                                                                     : m1;
  }
  // A body resting or rolling on a link meets it at almost no relative speed yet presses with
  // its weight: the speed counts as at least what gravity adds in one step.
  float speed = collision.relativeVelocity.magnitude();
  const engine::RigidBody2D* any = collision.rigidbody != nullptr ? collision.rigidbody : collision.otherRigidbody;
  if (any != nullptr) speed = std::max(speed, restingContactSpeed(any->sceneObject()));
  return speed * smaller * 2.0f * 1.5f;
}

float VidadeConstructionElement::restingContactSpeed(const engine::SceneObject& object) {
  return engine::PhysicsWorld2D::of(object).gravity().magnitude() * GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime();
}

engine::Vec2 VidadeConstructionElement::getTotalCollisionImpulse(const FrameContact& contact) {
  const engine::Vec2 n = contact.normal;
  const engine::Vec2 t{n.y, -n.x};
  return n * contact.normalImpulse + t * contact.tangentImpulse;
}

engine::Vec2 VidadeConstructionElement::getForceFromImpulseClamped(engine::Vec2 impulse, float maxImpulse) {
  const float m = impulse.magnitude();
  if (maxImpulse < m && m > 0.0f) impulse = impulse * (maxImpulse / m);
  const float dt = GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime();
  return dt > 0.0f ? impulse / dt : impulse;
}

}  // namespace Vt::VavaveReriRIZ
