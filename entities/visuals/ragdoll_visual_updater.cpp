/*
 * Moves the two halves of the lying model onto the ragdoll's pelvis bodies before the animator
 * updates, and passes it their smoothed stretch. Separately, enabling, service changes and body
 * part events lead to updateDismemberment, which sets the head's visibility and the halves'
 * materials. Both paths share the model root and the halves, which are looked up on first need and
 * then kept.
 */
#include "entities/visuals/ragdoll_visual_updater.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/math/mathf.h"
#include "engine/loop/time.h"
#include "engine/core/scene_object.h"
#include "entities/hinge_bars/jiggle_hinge_bar.h"
#include "entities/humanoid/body_parts/body_part.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "entities/visuals/humanoid_figure.h"
#include "entities/visuals/humanoid_visualization.h"

namespace Morn::Entities::Visuals {

namespace {
// Depth-first, the object's own children before their children's.
engine::Transform* findDescendant(engine::Transform& root, std::string_view name) {
  // A child's whole subtree is searched before its next sibling: with children A and B, a match
  // below A wins over B itself. The root's own name is not tested.
  for (engine::Transform* c : root.children()) {
    if (c->sceneObject().name() == name) return c;
    if (engine::Transform* d = findDescendant(*c, name)) return d;
  }
  return nullptr;
}
}  // namespace

void RagdollVisualUpdater::reflect(engine::TypeBuilder<RagdollVisualUpdater>&) {}

engine::Transform* RagdollVisualUpdater::modelRoot() {
  // The root is the first child of this object's first child. While either is missing nothing is
  // cached, so a model instantiated later is still found by the next call.
  if (!prefabInstanceRoot) {
    const auto& first = transform().children();
    if (!first.empty() && !first[0]->children().empty()) prefabInstanceRoot = first[0]->children()[0];
  }
  return prefabInstanceRoot.get();
}

// A missing half is searched for again on each call, but `logged` limits the error to the first
// failure, as this can run on every update.
engine::Transform* RagdollVisualUpdater::findHalf(engine::Ref<engine::Transform>& cache, const char* name, bool& logged) {
  if (cache) return cache.get();
  if (engine::Transform* root = modelRoot()) cache = findDescendant(*root, name);
  if (!cache && !logged) {
    engine::Log::error(std::string("Could not find ") + name, this);
    logged = true;
  }
  return cache.get();
}

engine::Transform* RagdollVisualUpdater::topHalf() { return findHalf(top, "Ragdoll_Top", topLogged_); }
engine::Transform* RagdollVisualUpdater::bottomHalf() { return findHalf(bottom, "Ragdoll_Bottom", bottomLogged_); }

engine::AnimStateMachine* RagdollVisualUpdater::animator() {
  engine::Transform* root = modelRoot();
  return findAnimator(animator_, root ? &root->sceneObject() : nullptr);
}

void RagdollVisualUpdater::linkArmBars(engine::Transform& upperHalf) {
  // Linking is attempted once: the flag is set before the lookups, so a missing figure or humanoid
  // is not tried again. The caller has already found both the humanoid and the upper half.
  if (armBarsLinked_) return;
  armBarsLinked_ = true;
  auto* figure = upperHalf.sceneObject().getComponent<HumanoidFigure>();
  Humanoid::PhysicsEntity_Humanoid* h = humanoid();
  if (!figure || !h) return;
  for (auto* bar : h->sceneObject().getComponentsInChildren<HingeBars::HumanoidArmsJiggleHingeBar>(true)) {
    // Names must match exactly and other bars are ignored; if two bars share a name, the later one
    // is kept.
    if (bar->sceneObject().name() == "FrontArm") figure->frontArmBar = &bar->transform();
    if (bar->sceneObject().name() == "BackArm") figure->backArmBar = &bar->transform();
  }
}

std::shared_ptr<engine::Material> RagdollVisualUpdater::defaultHealthyMaterial() {
  // Built on the first call and shared by the updaters that keep the default, so changing its
  // colour would change all of them.
  static const auto m = std::make_shared<engine::Material>();
  return m;
}

std::shared_ptr<engine::Material> RagdollVisualUpdater::defaultDamagedMaterial() {
  // Torn and bloodied: the half's colours darkened towards red.
  static const auto m = [] {
    auto d = std::make_shared<engine::Material>();
    d->color = {0.75f, 0.22f, 0.18f, 1.0f};
    return d;
  }();
  return m;
}

void RagdollVisualUpdater::onEnableEx() {
  AVisualUpdater::onEnableEx();
  if (!bodyParts)
    if (Humanoid::PhysicsEntity_Humanoid* h = humanoid()) bodyParts = h->sceneObject().getComponentInChildren<Humanoid::BodyParts>(true);
  if (bodyParts && !bodyPartsSubscribed_) {
    bodyParts->BodyPartDestroyedChanged.add(this, &RagdollVisualUpdater::partChanged);
    bodyPartsSubscribed_ = true;
  }
  // Catches up with parts destroyed or restored while the component was not subscribed.
  updateDismemberment();
}

void RagdollVisualUpdater::onDisableEx() {
  if (bodyPartsSubscribed_ && bodyParts) bodyParts->BodyPartDestroyedChanged.remove(this, &RagdollVisualUpdater::partChanged);
  bodyPartsSubscribed_ = false;
  AVisualUpdater::onDisableEx();
}

void RagdollVisualUpdater::onServiceChanged() {
  AVisualUpdater::onServiceChanged();
  updateDismemberment();
}

void RagdollVisualUpdater::findDismembermentParts() {
  if (dismembermentPartsFound_) return;
  engine::Transform* upper = topHalf();
  engine::Transform* lower = bottomHalf();
  // The found flag is set only once both halves exist, so earlier refreshes leave the search open
  // for a later one.
  if (!upper || !lower) return;
  dismembermentPartsFound_ = true;
  if (headSceneObjects.empty())
    if (engine::Transform* head = findDescendant(*upper, "Head")) headSceneObjects.emplace_back(&head->sceneObject());
  // A list that already has entries is left as it is. Head figures are skipped in the upper half
  // because they are hidden with the head, not recoloured with the torso.
  auto figuresOf = [](engine::Transform& half, std::vector<engine::Ref<engine::Renderer>>& out, bool skipHead) {
    if (!out.empty()) return;
    for (HumanoidFigure* f : half.sceneObject().getComponentsInChildren<HumanoidFigure>(true))
      if (!skipHead || f->part != HumanoidFigure::Part::Head) out.emplace_back(f);
  };
  figuresOf(*upper, topRenderers, true);
  figuresOf(*lower, bottomRenderers, false);
}

void RagdollVisualUpdater::updateDismemberment() {
  if (!dismemberment || !bodyParts) return;
  const auto& parts = bodyParts->bodyPartsTopToBottom();
  // Indices 0, 1 and 2 are read as head, torso and legs, so a shorter list changes nothing.
  if (parts.size() < 3) return;
  findDismembermentParts();
  // An entry without a body part counts as intact.
  auto destroyed = [&](std::size_t i) { return parts[i].bodyPart() != nullptr && parts[i].bodyPart()->destroyed(); };
  const bool head = destroyed(0), torso = destroyed(1), legs = destroyed(2);
  // The head should be active exactly when it is not destroyed, so equal values mean a switch is
  // due: active and destroyed (true, true) turns it off, active and intact (true, false) is left
  // alone.
  for (const auto& o : headSceneObjects)
    if (engine::SceneObject* obj = o.get(); obj && obj->activeSelf() == head) obj->setActive(!head);
  // Both outcomes assign a material, so a part that is no longer destroyed gets the healthy look
  // back.
  for (const auto& r : topRenderers)
    if (engine::Renderer* rr = r.get()) rr->sharedMaterial = torso ? damagedMaterial : healthyMaterial;
  for (const auto& r : bottomRenderers)
    if (engine::Renderer* rr = r.get()) rr->sharedMaterial = legs ? damagedMaterial : healthyMaterial;
}

void RagdollVisualUpdater::preAnimatorUpdate(float) {
  Humanoid::PhysicsEntity_Humanoid* h = humanoid();
  // The cast is unchecked: whatever the humanoid returns for the Ragdoll setup must really be a
  // Humanoid::Ragdoll.
  const auto* r = h ? static_cast<const Humanoid::Ragdoll*>(h->physicsSetup(Humanoid::PhysicsSetup::Ragdoll)) : nullptr;
  // Both pelvis bodies are required before anything moves; with only one, the halves and the
  // stretch stay as they were.
  if (!r || !r->topPelvisRigidbody() || !r->bottomPelvisRigidbody()) return;
  const HumanoidVisualization* vis = visualization();
  const float z = vis ? vis->positionZ() : HumanoidVisualization::visualPlaneZ;
  // Our halves face along their forward axis, so the facing is a turn about the vertical.
  const engine::Quat facing = engine::Quat::lookRotation({h->flipped() ? -1.0f : 1.0f, 0.0f, 0.0f});
  if (engine::Transform* t = topHalf()) {
    linkArmBars(*t);
    const engine::Vec2 p = r->topPelvisRigidbody()->position();
    // The right-hand rotation acts first: the half is turned to its facing, then tilted in the
    // plane by the body's angle. Swapping the factors would tilt it about an axis already turned
    // by the facing.
    t->setPositionAndRotation({p.x, p.y, z}, engine::Quat::euler(0.0f, 0.0f, r->topPelvisRigidbody()->rotation()) * facing);
  }
  if (engine::Transform* b = bottomHalf()) {
    const engine::Vec2 p = r->bottomPelvisRigidbody()->position();
    b->setPositionAndRotation({p.x, p.y, z},
                              engine::Quat::euler(0.0f, 0.0f, r->bottomPelvisRigidbody()->rotation()) * facing);
  }
  if (engine::AnimStateMachine* a = animator()) {
    const float dt = engine::Time::deltaTime();
    // The velocity is carried from one update to the next, so each half needs its own value and
    // velocity pair. INFINITY leaves the speed unlimited, and expandDampTime alone sets how
    // quickly the stretch follows the ragdoll. Without an animator the smoothing stands still.
    expandTop_ = engine::mathf::smoothDamp(expandTop_, r->getTopExpansion(), expandTopVelocity_, expandDampTime,
                                           INFINITY, dt);
    expandBottom_ = engine::mathf::smoothDamp(expandBottom_, r->getBottomExpansion(), expandBottomVelocity_,
                                              expandDampTime, INFINITY, dt);
    a->setFloat(HumanoidAnimator::ExpandTop, expandTop_);
    a->setFloat(HumanoidAnimator::ExpandBottom, expandBottom_);
  }
}

}  // namespace Morn::Entities::Visuals
