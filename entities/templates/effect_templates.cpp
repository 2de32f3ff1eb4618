/*
 * Builds particle effects in code, as child objects under a root the caller supplies. burst() sets
 * up a single simulation-stepped emission, dust() and splinters() shape it into two looks, and the
 * effect builders combine and adjust these. makeSteppedEffect() then adds what steps, pauses and
 * finally destroys the whole; it has to come last, since it equips just the particle systems that
 * exist by then.
 */
#include "entities/templates/effect_templates.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/template_registry.h"
#include "entities/timers/consistent_destroy_in_seconds.h"
#include "scenes/presentation/consistent_particle_systems.h"
#include "scenes/presentation/particle_system_pauser.h"

namespace Morn::Entities::Templates {

namespace {

using engine::Color;
using engine::MinMaxCurve;
using engine::ParticleSystem;
// In front of the props (7) and the explosion flash (9).
constexpr int kEffectSortingOrder = 10;

// Creates the object in the template registry's own space, so building a template puts nothing
// into a running scene.
engine::SceneObject& child(engine::SceneObject& parent, const char* name) {
  return engine::SceneObject::createIn(engine::Engine::instance().templates().space(), name, &parent.transform());
}

// A one-shot burst, stepped by the simulation, in world space so it stays where it began.
ParticleSystem& burst(engine::SceneObject& o, std::uint32_t seed, int count) {
  auto& ps = o.addComponent<ParticleSystem>();
  ps.sortingOrder = kEffectSortingOrder;
  // A fixed seed makes the burst repeatable; the systems built here use different seeds so that
  // they do not share one random pattern.
  ps.randomSeed = seed;
  ps.timeUpdate = engine::ParticleTimeUpdate::Manual;
  ps.main.playOnAwake = true;
  ps.main.looping = false;
  ps.main.duration = 0.1f;
  // The cap equals the burst size, so the full burst fits and there is no room for more.
  ps.main.maxParticles = count;
  ps.main.simulationSpace = engine::ParticleSimulationSpace::World;
  ps.emission.rateOverTime = 0.0f;
  ps.emission.bursts = {{0.0f, count, 1, 0.0f}};
  return ps;
}

// Fades out over the second half of a particle's life.
engine::Gradient fadeOut(Color from, Color to) {
  engine::Gradient g;
  // Alpha drops only to 0.9 by half-life and then runs to 0; at three quarters of the life it is
  // 0.45.
  g.setKeys({{from, 0.0f}, {to, 1.0f}}, {{1.0f, 0.0f}, {0.9f, 0.5f}, {0.0f, 1.0f}});
  return g;
}

// A soft round puff: white, its alpha falling off from the centre.
std::shared_ptr<engine::Material> puffMaterial() {
  // Built on the first call and then shared by every dust system, so a change to this material
  // shows in all of them.
  static const std::shared_ptr<engine::Material> material = [] {
    constexpr int kSize = 32;
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Maps pixel centres to -1..1, which keeps the puff symmetric: column 0 gives -0.96875 and
        // column 31 gives 0.96875.
        const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
        const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
        // Without the limit of 1 the falloff would rise again outside the circle, leaving the
        // corners at an alpha of about 0.77 instead of 0.
        const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
        // Squaring flattens the curve at both the centre and the rim, so no edge shows; r = 0.5
        // gives 0.5625, stored as 143.
        const float a = (1.0f - r * r) * (1.0f - r * r);
        texture->setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(a * 255.0f)});
      }
    auto m = std::make_shared<engine::Material>();
    m->mainTexture = texture;
    return m;
  }();
  return material;
}

// Dust that billows out and grows.
void dust(engine::SceneObject& o, std::uint32_t seed, int count, Color color, float speed, float size) {
  // Speed and size are upper limits, from which the lower ones are derived: a size of 0.9 yields
  // puffs from 0.54 to 0.9, started within a radius of 0.45.
  ParticleSystem& ps = burst(o, seed, count);
  ps.sharedMaterial = puffMaterial();
  ps.main.startLifetime = MinMaxCurve(0.6f, 1.4f);
  ps.main.startSpeed = MinMaxCurve(speed * 0.3f, speed);
  ps.main.startSize = MinMaxCurve(size * 0.6f, size);
  ps.main.startRotation = MinMaxCurve(0.0f, 90.0f);
  ps.main.startColor = color;
  ps.main.randomStartColor = true;
  ps.main.startColorMax = Color{color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, color.a};
  ps.main.gravityModifier = -0.03f;  // warm dust drifts up a little
  ps.shape.shapeType = engine::ParticleShapeType::Circle;
  ps.shape.radius = size * 0.5f;
  ps.colorOverLifetime.enabled = true;
  // White at both ends leaves the start colour untouched, so only the alpha of the gradient acts.
  ps.colorOverLifetime.color = fadeOut(Color::white(), Color{1.0f, 1.0f, 1.0f, 1.0f});
  ps.sizeOverLifetime.enabled = true;
  ps.sizeOverLifetime.size = engine::AnimationCurve::linear(0.0f, 0.5f, 1.0f, 1.6f);
}

// Thin spinning bits that fall.
ParticleSystem& splinters(engine::SceneObject& o, std::uint32_t seed, int count, Color color, Color colorMax) {
  // Returns the system so that callers can replace the cone and the start speed with values that
  // suit their effect.
  ParticleSystem& ps = burst(o, seed, count);
  ps.main.startLifetime = MinMaxCurve(0.8f, 1.6f);
  ps.main.startSpeed = MinMaxCurve(1.5f, 4.0f);
  ps.main.startSize = MinMaxCurve(0.12f, 0.26f);
  ps.main.aspect = 2.5f;
  ps.main.startRotation = MinMaxCurve(0.0f, 180.0f);
  ps.main.angularVelocity = MinMaxCurve(-540.0f, 540.0f);
  ps.main.startColor = color;
  ps.main.randomStartColor = true;
  ps.main.startColorMax = colorMax;
  ps.main.gravityModifier = 1.0f;
  ps.shape.shapeType = engine::ParticleShapeType::Cone;
  ps.shape.angle = 70.0f;
  ps.shape.radius = 0.3f;
  ps.colorOverLifetime.enabled = true;
  ps.colorOverLifetime.color = fadeOut(Color::white(), Color::white());
  return ps;
}

void linkBreakDust(engine::SceneObject& root) {
  // Along the link (the effect turns with it): grit from the whole break, not one point.
  engine::SceneObject& bits = child(root, "Splinters");
  ParticleSystem& s = splinters(bits, 11, 20, {0.55f, 0.42f, 0.28f, 1.0f}, {0.35f, 0.33f, 0.32f, 1.0f});
  s.shape.shapeType = engine::ParticleShapeType::Box;
  s.shape.boxSize = {1.2f, 0.15f, 0.0f};
  engine::SceneObject& cloud = child(root, "Dust");
  dust(cloud, 12, 14, {0.78f, 0.72f, 0.62f, 0.75f}, 1.2f, 0.9f);
  // Outlasts the longest splinter life of 1.6 seconds, so the bits fade out before the root is
  // destroyed.
  makeSteppedEffect(root, 1.8f);
}

void crateSplinters(engine::SceneObject& root) {
  // The first system is the one the blow flings: its velocity ranges are scaled by the impulse.
  engine::SceneObject& bits = child(root, "Splinters");
  // Keep this child ahead of the dust, or the blow would find the wrong system first.
  ParticleSystem& s = splinters(bits, 21, 28, {0.80f, 0.60f, 0.35f, 1.0f}, {0.50f, 0.34f, 0.18f, 1.0f});
  s.shape.shapeType = engine::ParticleShapeType::Circle;
  s.shape.radius = 0.3f;
  s.main.startSpeed = MinMaxCurve(0.5f, 2.5f);
  s.velocityOverLifetime.enabled = true;
  // World space keeps the fling along the blow's direction however the effect is turned.
  s.velocityOverLifetime.space = engine::ParticleSimulationSpace::World;
  // Positive ranges leave the direction to the sign of the scale; a factor of -4 turns 0.3..1 into
  // speeds between -1.2 and -4.
  s.velocityOverLifetime.x = MinMaxCurve(0.3f, 1.0f);
  s.velocityOverLifetime.y = MinMaxCurve(0.3f, 1.0f);
  s.velocityOverLifetime.z = MinMaxCurve(0.0f, 0.0f);
  engine::SceneObject& cloud = child(root, "Dust");
  dust(cloud, 22, 14, {0.70f, 0.60f, 0.45f, 0.7f}, 1.2f, 0.9f);
  makeSteppedEffect(root, 2.0f);
}

// A quick puff where a strike lands.
void meleeStrike(engine::SceneObject& root) {
  engine::SceneObject& puff = child(root, "Puff");
  dust(puff, 41, 6, {0.92f, 0.9f, 0.85f, 0.7f}, 0.8f, 0.35f);
  makeSteppedEffect(root, 0.8f);
}

}  // namespace

void makeSteppedEffect(engine::SceneObject& root, float seconds) {
  // The systems are set to manual time, so they need this stepper to advance them with the
  // simulation.
  root.addComponent<Vt::GameSDK::ConsistentParticleSystemStepper>();
  for (ParticleSystem* ps : root.getComponentsInChildren<ParticleSystem>(true))
    ps->sceneObject().addComponent<Vt::GameSDK::ParticleSystemPauser>();
  root.addComponent<ConsistentDestroyInSeconds>().seconds = seconds;
}

// Scales speeds, sizes and the debris area with the blast: radius 2 gives smoke up to size 1 and
// debris speeds from 2.4 to 6. It adds no stepper, pausers or lifetime; a caller using
// makeSteppedEffect() for these must call it afterwards, so that both new systems are found.
void addExplosionParticles(engine::SceneObject& root, float radius) {
  engine::SceneObject& smoke = child(root, "Smoke");
  dust(smoke, 31, 30, {0.42f, 0.38f, 0.35f, 0.8f}, radius * 1.6f, radius * 0.5f);
  engine::SceneObject& debris = child(root, "Debris");
  ParticleSystem& d = splinters(debris, 32, 30, {0.25f, 0.22f, 0.20f, 1.0f}, {0.95f, 0.55f, 0.15f, 1.0f});
  d.shape.shapeType = engine::ParticleShapeType::Circle;
  d.shape.radius = radius * 0.15f;
  d.main.startSpeed = MinMaxCurve(radius * 1.2f, radius * 3.0f);
}

// Hands over the builder functions themselves, not finished objects. Explosion particles are
// absent because their builder also needs a radius.
void registerEffectTemplates(engine::TemplateRegistry& templates) {
  templates.add(kLinkBreakEffect, linkBreakDust);
  templates.add(kCrateSplintersEffect, crateSplinters);
  templates.add(kMeleeStrikeEffect, meleeStrike);
}

}  // namespace Morn::Entities::Templates
