#include "entities/templates/humanoid_templates.h"

#include <memory>
#include <type_traits>

#include "engine/anim/anim_state_machine.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/template_registry.h"
#include "entities/humanoid/body_parts/body_parts_mapping_ragdoll.h"
#include "entities/humanoid/damage/humanoid_combat_setup.h"
#include "entities/humanoid/entity_state_machines.h"
#include "entities/humanoid/melee/melee_agent.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/hinge_bars/jiggle_hinge_bar.h"
#include "entities/hinge_bars/jiggle_hinge_bar_handler.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "entities/templates/effect_templates.h"
#include "entities/visuals/capsule_visual_updater.h"
#include "entities/visuals/event_handler_animator.h"
#include "entities/visuals/humanoid_figure.h"
#include "entities/visuals/humanoid_palette.h"
#include "entities/visuals/humanoid_state_visibility.h"
#include "entities/visuals/humanoid_visualization.h"
#include "entities/visuals/ragdoll_visual_updater.h"
#include "entities/visuals/visual_updater_handler.h"
#include "entities/movers/physics_object_mover_linear_humanoid.h"
#include "entities/registry/physics_entities_registry.h"
#include "entities/templates/game_layers.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"

namespace Morn::Entities::Templates {

namespace {

using namespace Humanoid;
using D = HumanoidDimensions;
// Above the bridge (5), so feet on the road stay in front of it.
constexpr int kFigureSortingOrder = 6;
constexpr float kDepthOffsetRange = 0.25f;
// Heights above the feet of the lying body's torso centre and of its shoulders.
constexpr float kTorsoCentreY = 1.2f;
constexpr float kShouldersY = 1.52f;

engine::SceneObject& child(engine::SceneObject& parent, const char* name) {
  return engine::SceneObject::createIn(engine::Engine::instance().templates().space(), name, &parent.transform());
}

engine::RigidBody2D& dynamicBody(engine::SceneObject& parent, const char* name, engine::Vec2 at, float mass) {
  engine::SceneObject& o = child(parent, name);
  o.transform().setLocalPosition({at.x, at.y, 0.0f});
  auto& b = o.addComponent<engine::RigidBody2D>();
  b.setBodyType(engine::RigidbodyType2D::Dynamic);
  b.setUseAutoMass(false);
  b.setMass(mass);
  // Build puts every body back where the run started.
  o.addComponent<Vt::Snapshots::Rigidbody2DSnapshot>();
  return b;
}

// The upright body: a body capsule standing on the object's position and a head on a slider.
// The body's origin is the centre of the capsule's lower round end, a half width above the
// feet: the climb lifts that point onto the step, and a waypoint places it there.
Capsule& uprightBody(engine::SceneObject& root, engine::SceneObject& setup, PhysicsEntity_Humanoid& h) {
  auto& bottom = dynamicBody(setup, "RB_CP_Bottom", {0.0f, D::kWidth / 2.0f}, D::kBodyMass);
  bottom.setFreezeRotation(true);
  auto& body = bottom.sceneObject().addComponent<engine::CapsuleCollider2D>();
  body.setSize({D::kWidth, D::kBodyHeight});
  body.setOffset({0.0f, (D::kBodyHeight - D::kWidth) / 2.0f});
  auto& top = dynamicBody(setup, "RB_CP_Top", {0.0f, D::kBodyHeight + D::kHeadAboveBody}, D::kHeadMass);
  top.setFreezeRotation(true);
  auto& head = top.sceneObject().addComponent<engine::CircleCollider2D>();
  head.setRadius(D::kHeadRadius);
  auto& slider = top.sceneObject().addComponent<engine::SliderJoint2D>();
  slider.setConnectedBody(&bottom);
  slider.setAngle(90.0f);
  slider.setUseLimits(true);
  slider.setLimits({0.0f, 0.0f});

  auto& c = root.addComponent<Capsule>();
  c.physicsEntity_Humanoid = &h;
  c.climbSpringStiffness = D::kClimbSpringStiffness;
  c.jumpForce = D::kJumpForce;
  c._bottomRigidbody = &bottom;
  c._topRigidbody = &top;
  c._bottomCapsuleCollider = &body;
  c._topCircleCollider = &head;
  c.sliderJoint = &slider;
  return c;
}

// The lying body: legs, two pelvis bodies on a limited hinge, and the torso with the head.
// Its outer bodies stand where the upright body's do (legs on the body's origin, torso on the
// head's), so falling over, which puts them there, keeps the legs out of the ground; the
// pelvises sit halfway, where the fall puts them.
Ragdoll& lyingBody(engine::SceneObject& root, PhysicsEntity_Humanoid& h, Capsule& capsule) {
  engine::SceneObject& setup = child(root, "RagdollSetup");
  constexpr float kBottomY = D::kWidth / 2.0f;
  constexpr float kTopY = D::kBodyHeight + D::kHeadAboveBody;
  constexpr float kPelvisY = (kBottomY + kTopY) / 2.0f;
  auto& bottom = dynamicBody(setup, "RagdollBottom", {0.0f, kBottomY}, 0.45f * D::kBodyMass);
  auto& legs = bottom.sceneObject().addComponent<engine::CapsuleCollider2D>();
  legs.setSize({0.28f, 0.6f});
  legs.setOffset({0.0f, 0.3f - kBottomY});
  auto& bottomPelvis = dynamicBody(setup, "RagdollBottomPelvis", {0.0f, kPelvisY}, 0.1f * D::kBodyMass);
  auto& topPelvis = dynamicBody(setup, "RagdollTopPelvis", {0.0f, kPelvisY}, 0.1f * D::kBodyMass);
  // The pelvises turn only with a shape of their own: a small trigger, touching nothing.
  for (engine::RigidBody2D* pelvis : {&bottomPelvis, &topPelvis}) {
    auto& shape = pelvis->sceneObject().addComponent<engine::CircleCollider2D>();
    shape.setRadius(0.1f);
    shape.setIsTrigger(true);
  }
  auto& top = dynamicBody(setup, "RagdollTop", {0.0f, kTopY}, 0.35f * D::kBodyMass + D::kHeadMass);
  auto& torso = top.sceneObject().addComponent<engine::CapsuleCollider2D>();
  torso.setSize({0.34f, 0.8f});
  // A hair off the axis, so a body that falls over straight still topples.
  torso.setOffset({0.001f, kTorsoCentreY - kTopY});
  auto slider = [](engine::RigidBody2D& outer, engine::RigidBody2D& pelvis) -> engine::SliderJoint2D& {
    auto& j = outer.sceneObject().addComponent<engine::SliderJoint2D>();
    j.setConnectedBody(&pelvis);
    j.setAngle(90.0f);
    j.setUseLimits(true);
    j.setLimits({0.0f, 0.0f});
    return j;
  };
  auto& hinge = bottomPelvis.sceneObject().addComponent<engine::HingeJoint2D>();
  hinge.setConnectedBody(&topPelvis);
  hinge.setUseLimits(true);
  hinge.setLimits({-25.0f, 110.0f});

  auto& r = root.addComponent<Ragdoll>();
  // Picks the pelvis a hit pushes when the body falls over; the parts come with the fight parts.
  root.addComponent<BodyPartsMapping_Ragdoll>().ragdoll = &r;
  r.physicsEntity_Humanoid = &h;
  r.capsule = &capsule;
  r._topRigidbody = &top;
  r._topPelvisRigidbody = &topPelvis;
  r._bottomPelvisRigidbody = &bottomPelvis;
  r._bottomRigidbody = &bottom;
  r._topCapsuleCollider = &torso;
  r._bottomCapsuleCollider = &legs;
  r.topSliderJoint = &slider(top, topPelvis);
  r.bottomSliderJoint = &slider(bottom, bottomPelvis);
  r.hingeJoint = &hinge;
  r.restingRigidbodies = {&top, &topPelvis, &bottomPelvis, &bottom};
  // The sliders stay rigid: the huddle only bends the hinge.
  r.shrinkFactorThreshold = 0.0f;
  auto& g = root.addComponent<Gibbed>();
  g.physicsEntity_Humanoid = &h;
  g.ragdoll = &r;
  return r;
}

// Shows the children of `o` while the humanoid's setup is one of `setups`.
void showOn(engine::SceneObject& o, std::vector<PhysicsSetup> setups, bool activeByDefault) {
  auto& v = o.addComponent<Visuals::HumanoidStateVisibility>();
  v.visibleOn = std::move(setups);
  v.childrenActiveByDefault = activeByDefault;
}

using Look = Visuals::HumanoidLook;

// A model: the animator on its root, the upright figure and the two lying halves.
engine::SceneObject& modelTemplate(engine::TemplateRegistry& templates, const std::string& name, const Look& look,
                                   bool zombie) {
  templates.add(name, [look, zombie](engine::SceneObject& model) {
    engine::SceneObject& root = child(model, "Root");
    root.addComponent<engine::AnimStateMachine>().setController(Visuals::HumanoidAnimator::controller());
    auto paint = [&](Visuals::HumanoidFigure& f) {
      f.skin = look.skin;
      f.shirt = look.shirt;
      f.trousers = look.trousers;
      f.sortingOrder = kFigureSortingOrder;
    };
    engine::SceneObject& upright = child(root, "Upright");
    showOn(upright, {PhysicsSetup::Capsule}, true);
    auto& whole = child(upright, "Figure").addComponent<Visuals::HumanoidFigure>();
    paint(whole);
    whole.armsForward = zombie;
    engine::SceneObject& lying = child(root, "Lying");
    showOn(lying, {PhysicsSetup::Ragdoll, PhysicsSetup::Gibbed}, false);
    engine::SceneObject& upperHalf = child(lying, "Ragdoll_Top");
    auto& upper = upperHalf.addComponent<Visuals::HumanoidFigure>();
    paint(upper);
    upper.part = Visuals::HumanoidFigure::Part::UpperHalf;
    // The head apart, so a blast can take it.
    upper.drawHead = false;
    auto& head = child(upperHalf, "Head").addComponent<Visuals::HumanoidFigure>();
    paint(head);
    head.part = Visuals::HumanoidFigure::Part::Head;
    auto& lower = child(lying, "Ragdoll_Bottom").addComponent<Visuals::HumanoidFigure>();
    paint(lower);
    lower.part = Visuals::HumanoidFigure::Part::LowerHalf;
  });
  return *templates.get(name);
}

// Dangling arms on the ragdoll's torso, drawn by the lying upper half.
void danglingArms(engine::SceneObject& humanoidRoot, Ragdoll& ragdoll) {
  engine::SceneObject& torso = ragdoll.topRigidbody()->sceneObject();
  for (const char* name : {"FrontArm", "BackArm"}) {
    engine::SceneObject& bar = child(torso, name);
    bar.transform().setLocalPosition({0.0f, kShouldersY - (D::kBodyHeight + D::kHeadAboveBody), 0.0f});
    auto& b = bar.addComponent<HingeBars::HumanoidArmsJiggleHingeBar>();
    b.length = 0.55f;
    b.dampingFactor = 0.97f;
    b.useAngleLimits = true;
    b.lowerAngleLimit = -170.0f;
    b.upperAngleLimit = 80.0f;
    b.humanoid = humanoidRoot.getComponent<PhysicsEntity_Humanoid>();
  }
}

// The humanoid's bodies on its kind's layer, and its parts for fights: survivors strike
// hostiles, hostiles strike survivors; terrain and bridge block strikes.
void equipForCombat(engine::SceneObject& root, PhysicsEntity_Humanoid& h, Capsule& capsule, Ragdoll& ragdoll,
                    int layer, MeleeAttackOrder order) {
  for (engine::RigidBody2D* b : {capsule.bottomRigidbody(), capsule.topRigidbody(), ragdoll.topRigidbody(),
                                 ragdoll.topPelvisRigidbody(), ragdoll.bottomPelvisRigidbody(), ragdoll.bottomRigidbody()})
    if (b) b->sceneObject().setLayer(layer);
  HumanoidCombatOptions combat;
  combat.targets = order == MeleeAttackOrder::Protagonist
                       ? engine::LayerMask{GameLayers::mask(GameLayers::kZombies).value |
                                           GameLayers::mask(GameLayers::kEnemies).value}
                       : GameLayers::mask(GameLayers::kSurvivors);
  combat.blockers = GameLayers::ground();
  // Steps, walls and overhangs are what stands as ground: terrain, bridge decks, props.
  combat.obstacles = GameLayers::ground();
  combat.attackOrder = order;
  const HumanoidCombatParts parts = equipHumanoidForCombat(root, h, capsule, combat);
  if (parts.melee) parts.melee->meleeEffectPrefab = engine::Engine::instance().templates().get(kMeleeStrikeEffect);
  if (auto* mapping = root.getComponent<BodyPartsMapping_Ragdoll>()) mapping->_bodyParts = parts.bodyParts;
}

template <class THumanoid>
void humanoidTemplate(engine::SceneObject& root, const std::shared_ptr<Visuals::HumanoidVisualizationConfiguration>& looks,
                      bool zombie) {
  auto& h = root.addComponent<THumanoid>();
  // Another humanoid's head is nothing to stand on.
  h._groundedCheckLayerMask = GameLayers::ground();
  h._groundCheckRayLength = D::kGroundCheckRayLength;
  h.startConfiguration = {PhysicsSetup::Capsule, Intent::Upright, 0.0f, 0.0f, {}, false};
  engine::SceneObject& capsuleSetup = child(root, "CapsuleSetup");
  showOn(capsuleSetup, {PhysicsSetup::Capsule}, true);
  Capsule& capsule = uprightBody(root, capsuleSetup, h);
  Ragdoll& ragdoll = lyingBody(root, h, capsule);
  showOn(ragdoll.topRigidbody()->sceneObject().transform().parent()->sceneObject(),
         {PhysicsSetup::Ragdoll, PhysicsSetup::Gibbed}, false);
  if (zombie) danglingArms(root, ragdoll);
  if constexpr (std::is_same_v<THumanoid, PhysicsEntity_Protagonist>)
    equipForCombat(root, h, capsule, ragdoll, GameLayers::kSurvivors, MeleeAttackOrder::Protagonist);
  else if constexpr (std::is_same_v<THumanoid, PhysicsEntity_AI_Zombie>)
    equipForCombat(root, h, capsule, ragdoll, GameLayers::kZombies, MeleeAttackOrder::Zombie);
  else
    equipForCombat(root, h, capsule, ragdoll, GameLayers::kEnemies, MeleeAttackOrder::Enemy);

  engine::SceneObject& visual = child(root, "Visual");
  auto& vis = root.addComponent<Visuals::HumanoidVisualization>();
  vis.humanoidVisualizationConfiguration = looks;
  vis.useRandomVisualization = true;
  vis.randomZOffsetRange = kDepthOffsetRange;
  vis.parent = &visual.transform();
  visual.addComponent<Visuals::CapsuleVisualUpdater>().animationReferenceSpeed = 1.6f;
  visual.addComponent<Visuals::RagdollVisualUpdater>();
  if constexpr (std::is_same_v<THumanoid, PhysicsEntity_Protagonist>) visual.addComponent<Visuals::EventHandler_Animator>();
}

}  // namespace

std::vector<std::string> humanoidTemplateNames() { return {"Survivor.prefab", "Zombie.prefab", "EnemyHuman.prefab"}; }

void registerHumanoidTemplates(engine::TemplateRegistry& templates) {
  GameLayers::name();
  using P = Visuals::HumanoidPalette;
  auto survivors = std::make_shared<Visuals::HumanoidVisualizationConfiguration>();
  for (std::size_t k = 0; k < P::survivors.size(); ++k)
    survivors->prefabs.push_back(
        &modelTemplate(templates, "SurvivorModel_" + std::to_string(k) + ".prefab", P::survivors[k], false));
  auto zombies = std::make_shared<Visuals::HumanoidVisualizationConfiguration>();
  for (std::size_t k = 0; k < P::zombies.size(); ++k)
    zombies->prefabs.push_back(&modelTemplate(templates, "ZombieModel_" + std::to_string(k) + ".prefab", P::zombies[k], true));
  auto enemies = std::make_shared<Visuals::HumanoidVisualizationConfiguration>();
  for (std::size_t k = 0; k < P::hostileHumans.size(); ++k)
    enemies->prefabs.push_back(
        &modelTemplate(templates, "EnemyHumanModel_" + std::to_string(k) + ".prefab", P::hostileHumans[k], false));
  templates.add("Survivor.prefab", [survivors](engine::SceneObject& root) {
    humanoidTemplate<PhysicsEntity_Protagonist>(root, survivors, false);
  });
  templates.add("Zombie.prefab", [zombies](engine::SceneObject& root) {
    humanoidTemplate<PhysicsEntity_AI_Zombie>(root, zombies, true);
  });
  templates.add("EnemyHuman.prefab", [enemies](engine::SceneObject& root) {
    humanoidTemplate<PhysicsEntity_AI_Human>(root, enemies, false);
  });
}

void addHumanoidServices(engine::SceneObject& parent) {
  engine::SceneObject& o = engine::SceneObject::create("EntityServices", &parent.transform());
  o.addComponent<PhysicsEntitiesRegistry>();
  o.addComponent<EntityStateMachine_AI_PendingTransitions>();
  o.addComponent<EntityStateMachine_Human_PendingTransitions>();
  o.addComponent<EntityStateMachine_AI>();
  o.addComponent<EntityStateMachine_Human>();
  o.addComponent<PhysicsObjectMover_LinearHumanoid>();
  o.addComponent<Visuals::VisualUpdaterHandler>();
  o.addComponent<HingeBars::JiggleHingeBarHandler>();
  addHumanoidCombatServices(o);
}

}  // namespace Morn::Entities::Templates
