/*
 * Keeps a pool of particles, steps them through time and turns the live ones into camera-facing
 * quads. Play, pause, stop and clear change the state, on this system or on its children too, and
 * advance does nothing unless that state is Playing. A step runs in a fixed order: age and move
 * the living, emit from the rate and then the bursts, wrap or end the cycle, and stop once
 * emission is over and the pool is empty. Random values come from one per-system generator, so the
 * order of draws is part of the result. Drawing reads the pool and writes into scratch arrays that
 * ensurePool sized beforehand.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/mathf.h"
#include "engine/base/math/quat.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/loop/time.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
constexpr float kGravity = -9.81f;
constexpr float kMaxStep = 0.02f;
// Ceiling on what ensurePool reserves, whatever maxParticles asks for.
constexpr int kPoolLimit = 100000;

// Mixes the bits of a seed so that neighbouring seeds such as 1 and 2 start the generator in
// unrelated states; used raw, small seeds would give similar first draws.
std::uint64_t splitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
}  // namespace

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
  t.field("randomSeed", &ParticleSystem::randomSeed);
}

// Members left out of this list keep their defaults, so a copy begins stopped, with an empty pool
// and everPlayed_ false, and can play on its own first enable. A new setting has to be added here
// by hand or copies will lose it.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Renderer(o),
      main(o.main),
      emission(o.emission),
      shape(o.shape),
      velocityOverLifetime(o.velocityOverLifetime),
      colorOverLifetime(o.colorOverLifetime),
      sizeOverLifetime(o.sizeOverLifetime),
      randomSeed(o.randomSeed),
      timeUpdate(o.timeUpdate) {}

float ParticleSystem::nextFloat() {
  // xorshift64*: small, fast and the same on every platform.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  const std::uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
  // The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24, and rounding
  // can't lift it to 1.
  return static_cast<float>(r >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::forEach(bool withChildren, void (ParticleSystem::*fn)()) {
  if (!withChildren) {
    (this->*fn)();
    return;
  }
  for (ParticleSystem* s : sceneObject().getComponentsInChildren<ParticleSystem>(true)) (s->*fn)();
}

// Called on enable, on restart and at each running step, so a changed maxParticles or burst list
// is picked up while playing. The buffers only grow; lowering maxParticles keeps the memory and
// leaves emit to enforce the smaller count.
void ParticleSystem::ensurePool() {
  const int n = std::clamp(main.maxParticles, 0, kPoolLimit);
  const auto size = static_cast<std::size_t>(n);
  if (particles_.capacity() < size) particles_.reserve(size);
  if (quadWorld_.size() < size * 4) {
    quadWorld_.resize(size * 4);
    quadColors_.resize(size * 4);
    quadUvs_.resize(size * 4);
    quadIndices_.resize(size * 6);
  }
  // One counter per burst; a different number of bursts sets all the counts back to zero.
  if (burstCyclesDone_.size() != emission.bursts.size()) burstCyclesDone_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::restartSelf() {
  ensurePool();
  particles_.clear();
  std::fill(burstCyclesDone_.begin(), burstCyclesDone_.end(), 0);
  time_ = 0.0f;
  rateAccumulator_ = 0.0f;
  emitted_ = 0;
  // An xorshift generator that reaches zero stays there, hence the forced low bit.
  rng_ = splitMix(randomSeed) | 1u;  // never the all-zero state
}

void ParticleSystem::playSelf() {
  // Resuming leaves time, particles and generator untouched, so a paused run continues with the
  // same random sequence.
  if (state_ == ParticlePlayState::Paused) {
    state_ = ParticlePlayState::Playing;
    return;
  }
  // A system that is playing and emitting ignores a second play. One whose emission has ended but
  // whose particles are still alive falls through and restarts, dropping those particles.
  if (state_ == ParticlePlayState::Playing && emitting_) return;
  restartSelf();
  state_ = ParticlePlayState::Playing;
  emitting_ = true;
  everPlayed_ = true;
}

void ParticleSystem::pauseSelf() {
  if (state_ == ParticlePlayState::Playing) state_ = ParticlePlayState::Paused;
}

void ParticleSystem::play(bool withChildren) { forEach(withChildren, &ParticleSystem::playSelf); }
void ParticleSystem::pause(bool withChildren) { forEach(withChildren, &ParticleSystem::pauseSelf); }
void ParticleSystem::clear(bool withChildren) { forEach(withChildren, &ParticleSystem::clearSelf); }

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
  forEach(withChildren, &ParticleSystem::stopSelf);
  if (clearParticles) {
    forEach(withChildren, &ParticleSystem::clearSelf);
    // Clearing empties the pool at once, but advance would notice that only at its next step, and
    // never for a paused system. The state is therefore set here.
    for (ParticleSystem* s : withChildren ? sceneObject().getComponentsInChildren<ParticleSystem>(true)
                                          : std::vector<ParticleSystem*>{this})
      s->state_ = ParticlePlayState::Stopped;
  }
}

void ParticleSystem::simulate(float t, bool withChildren, bool restart) {
  std::vector<ParticleSystem*> systems =
      withChildren ? sceneObject().getComponentsInChildren<ParticleSystem>(true) : std::vector<ParticleSystem*>{this};
  for (ParticleSystem* s : systems) {
    // Forcing Stopped sends playSelf down its restart path; otherwise a paused system would merely
    // resume where it was.
    if (restart) {
      s->state_ = ParticlePlayState::Stopped;
      s->emitting_ = false;
    }
    if (!s->isPlaying()) s->playSelf();
    float left = std::max(0.0f, t);
    // With t = 0.05 the steps are about 0.02, 0.02 and 0.01. If the system finishes on the way,
    // the remaining steps return at once and it ends Stopped instead of Paused.
    while (left > 0.0f) {
      const float dt = std::min(left, kMaxStep);
      s->advance(dt);
      left -= dt;
    }
    // A simulated system stays where it was simulated to (as a paused one).
    if (s->isPlaying()) s->state_ = ParticlePlayState::Paused;
  }
}

// Adds up to count particles, dropping the rest when the pool is full. The capacity test keeps
// push_back from ever reallocating. Adding, removing or reordering a nextFloat call changes what a
// given seed produces.
void ParticleSystem::emit(int count) {
  const Transform& tr = transform();
  const bool world = main.simulationSpace == ParticleSimulationSpace::World;
  for (int i = 0; i < count; ++i) {
    if (particles_.size() >= particles_.capacity() || static_cast<int>(particles_.size()) >= main.maxParticles) return;
    // Start values are sampled by the position in the cycle, 0 to 1. When called from advance,
    // time_ already includes the current step.
    const float norm = main.duration > 0.0f ? std::clamp(time_ / main.duration, 0.0f, 1.0f) : 0.0f;
    Vec3 pos{0, 0, 0}, dir{0, 1, 0};
    if (shape.enabled) {
      switch (shape.shapeType) {
        case ParticleShapeType::Cone: {
          // A draw of 0.75 with an angle of 25 gives half of it, 12.5 degrees; positive angles
          // lean towards -x.
          const float a = (nextFloat() * 2.0f - 1.0f) * shape.angle * mathf::kDeg2Rad;
          pos = {(nextFloat() * 2.0f - 1.0f) * shape.radius, 0, 0};
          dir = {-std::sin(a), std::cos(a), 0};
          break;
        }
        case ParticleShapeType::Circle: {
          const float a = nextFloat() * 2.0f * mathf::kPi;
          // The square root spreads particles evenly over the area: with radius 2, a draw of 0.25
          // gives r = 1, so a quarter of them land in the inner half, which is a quarter of the
          // disc.
          const float r = shape.radius * std::sqrt(nextFloat());
          dir = {std::cos(a), std::sin(a), 0};
          pos = dir * r;
          break;
        }
        case ParticleShapeType::Box:
          pos = {(nextFloat() - 0.5f) * shape.boxSize.x, (nextFloat() - 0.5f) * shape.boxSize.y,
                 (nextFloat() - 0.5f) * shape.boxSize.z};
          break;
      }
    }
    Particle p;
    // The floor keeps age / lifetime finite, as advance and draw both divide by it.
    p.lifetime = std::max(1e-3f, main.startLifetime.evaluate(norm, nextFloat()));
    p.size = std::max(0.0f, main.startSize.evaluate(norm, nextFloat()));
    p.rotation = main.startRotation.evaluate(norm, nextFloat()) * mathf::kDeg2Rad;
    p.angularVelocity = main.angularVelocity.evaluate(norm, nextFloat()) * mathf::kDeg2Rad;
    p.color = main.randomStartColor ? Color::lerp(main.startColor, main.startColorMax, nextFloat()) : main.startColor;
    p.random = nextFloat();
    const float speed = main.startSpeed.evaluate(norm, nextFloat());
    p.velocity = dir * speed;
    p.position = pos;
    // Only world space bakes in the transform at birth, so those particles stay behind when the
    // object moves. Local ones are converted at draw time and follow it.
    if (world) {
      p.position = tr.transformPoint(pos);
      p.velocity = tr.transformDirection(p.velocity);
    }
    particles_.push_back(p);
    ++emitted_;
  }
}

void ParticleSystem::advance(float dt) {
  // Written as a negated comparison so that a NaN step is refused along with zero and negative
  // ones.
  if (state_ != ParticlePlayState::Playing || !(dt > 0.0f)) return;
  ensurePool();
  const bool world = main.simulationSpace == ParticleSimulationSpace::World;
  // Age and move what is alive first, so that a particle emitted in this step starts at its
  // emission point.
  const Vec3 gravityLocal = [&] {
    const Vec3 g{0, kGravity * main.gravityModifier, 0};
    // Gravity pulls down in the world whatever the object's rotation.
    return world ? g : transform().rotation().inverse() * g;
  }();
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, which makes removal cheap but doesn't keep the order. The
      // index stays put so that the moved particle is stepped too.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = p.velocity + gravityLocal * dt;
    // The extra velocity goes into this copy; adding it to p.velocity would make it pile up step
    // after step.
    Vec3 v = p.velocity;
    if (velocityOverLifetime.enabled) {
      const float t = p.age / p.lifetime;
      Vec3 extra{velocityOverLifetime.x.evaluate(t, p.random), velocityOverLifetime.y.evaluate(t, p.random),
                 velocityOverLifetime.z.evaluate(t, p.random)};
      const bool extraWorld = velocityOverLifetime.space == ParticleSimulationSpace::World;
      // The curve's velocity is brought into the space the particles are stored in; when both
      // spaces agree it is used as it is.
      if (world && !extraWorld) extra = transform().transformDirection(extra);
      if (!world && extraWorld) extra = transform().rotation().inverse() * extra;
      v = v + extra;
    }
    p.position = p.position + v * dt;
    p.rotation += p.angularVelocity * dt;
    ++i;
  }
  if (emitting_) {
    const float before = time_;
    time_ += dt;
    if (emission.enabled) {
      const float norm = main.duration > 0.0f ? std::clamp(before / main.duration, 0.0f, 1.0f) : 0.0f;
      // The fixed 0.5 blend takes the rate without a random draw. The fraction is carried over: at
      // 10 per second and steps of 0.25 s, the first gives 2.5, emits 2 and keeps 0.5, and the
      // next reaches 3 and emits 3.
      rateAccumulator_ += std::max(0.0f, emission.rateOverTime.evaluate(norm, 0.5f)) * dt;
      const int n = static_cast<int>(rateAccumulator_);
      rateAccumulator_ -= static_cast<float>(n);
      emit(n);
      for (std::size_t b = 0; b < emission.bursts.size() && b < burstCyclesDone_.size(); ++b) {
        const ParticleBurst& burst = emission.bursts[b];
        // A loop, since one long step can cover several repeats: with time 0.5, interval 0.25 and
        // 3 cycles, a step ending at 0.8 fires those due at 0.5 and 0.75. A cycles value below 1
        // counts as 1.
        while (burstCyclesDone_[b] < std::max(1, burst.cycles) &&
               burst.time + static_cast<float>(burstCyclesDone_[b]) * burst.interval <= time_) {
          emit(burst.count);
          ++burstCyclesDone_[b];
        }
      }
    }
    if (time_ >= main.duration) {
      if (main.looping && main.duration > 0.0f) {
        // The overshoot is kept so that cycles don't drift: a duration of 1 reached at 1.25 goes
        // on from 0.25.
        time_ = std::fmod(time_, main.duration);
        std::fill(burstCyclesDone_.begin(), burstCyclesDone_.end(), 0);
      } else {
        emitting_ = false;
      }
    }
  }
  if (!emitting_ && particles_.empty()) state_ = ParticlePlayState::Stopped;
}

void ParticleSystem::onEnable() {
  Renderer::onEnable();
  ensurePool();
  // everPlayed_ keeps a later enable from restarting a system that has already been played or
  // simulated.
  if (main.playOnAwake && !everPlayed_) playSelf();
}

void ParticleSystem::onFrame() {
  switch (timeUpdate) {
    // The whole frame time is one step here; only simulate splits it.
    case ParticleTimeUpdate::Scaled: advance(Time::deltaTime()); break;
    case ParticleTimeUpdate::Unscaled: advance(Time::unscaledDeltaTime()); break;
    case ParticleTimeUpdate::Manual: break;
  }
}

Vec3 ParticleSystem::worldPosition(const Particle& p) const {
  return main.simulationSpace == ParticleSimulationSpace::World ? p.position : transform().transformPoint(p.position);
}

bool ParticleSystem::worldBounds(Vec2& lo, Vec2& hi) const {
  if (particles_.empty()) return false;
  bool first = true;
  for (const Particle& p : particles_) {
    const Vec3 w = worldPosition(p);
    // The longer side of the quad is used for both axes: size 0.2 with aspect 2 gives a half
    // extent of 0.2.
    const float h = p.size * 0.5f * std::max(1.0f, main.aspect);
    if (first) {
      lo = {w.x - h, w.y - h};
      hi = {w.x + h, w.y + h};
      first = false;
      continue;
    }
    lo = {std::min(lo.x, w.x - h), std::min(lo.y, w.y - h)};
    hi = {std::max(hi.x, w.x + h), std::max(hi.y, w.y + h)};
  }
  return true;
}

void ParticleSystem::draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& buffers) {
  if (particles_.empty() || quadWorld_.size() < particles_.size() * 4) return;
  const Vec3 right = camera.transform().right(), up = camera.transform().up();
  // Local particles grow with the object's x scale, whose sign is dropped below; world ones keep
  // their own size.
  const float scale = main.simulationSpace == ParticleSimulationSpace::Local ? transform().lossyScale().x : 1.0f;
  std::size_t v = 0, k = 0;
  for (const Particle& p : particles_) {
    const float t = p.age / p.lifetime;
    float size = p.size * std::abs(scale);
    if (sizeOverLifetime.enabled) size *= std::max(0.0f, sizeOverLifetime.size.evaluate(t));
    Color c = p.color;
    if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.evaluate(t);
    // Skipped particles advance neither v nor k, so the arrays stay packed and only their used
    // part is submitted.
    if (size <= 0.0f || c.a <= 0.0f) continue;
    const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
    const Vec3 r = (right * cs + up * sn) * (size * 0.5f);
    const Vec3 u = (up * cs - right * sn) * (size * 0.5f * main.aspect);
    const Vec3 centre = worldPosition(p);
    const int base = static_cast<int>(v);
    quadWorld_[v + 0] = centre - r - u;
    quadWorld_[v + 1] = centre - r + u;
    quadWorld_[v + 2] = centre + r + u;
    quadWorld_[v + 3] = centre + r - u;
    quadUvs_[v + 0] = {0, 0};
    quadUvs_[v + 1] = {0, 1};
    quadUvs_[v + 2] = {1, 1};
    quadUvs_[v + 3] = {1, 0};
    for (int q = 0; q < 4; ++q) quadColors_[v + static_cast<std::size_t>(q)] = c;
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (int i : {0, 1, 2, 0, 2, 3}) quadIndices_[k++] = base + i;
    v += 4;
  }
  if (k == 0) return;
  // Gives the reference below something to bind to when there is no material, without copying a
  // shared pointer.
  const std::shared_ptr<Texture2D> none;
  const std::shared_ptr<Texture2D>& texture = sharedMaterial ? sharedMaterial->mainTexture : none;
  const Color tint = sharedMaterial ? sharedMaterial->color : Color::white();
  drawWorldTriangles(device, camera, buffers, texture, quadWorld_.data(), quadColors_.data(), quadUvs_.data(), v,
                     quadIndices_.data(), k, tint);
}

}  // namespace engine
