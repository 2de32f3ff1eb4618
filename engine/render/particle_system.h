// Particle system: emits billboards (quads facing the camera) from a shape, by a rate and in
// bursts, with a start lifetime, speed, size, rotation and colour, moved by gravity and a
// velocity over lifetime, coloured and sized over their lifetime, in world or local space.
//
// Deterministic: every play from the stopped state reseeds its own generator from
// `randomSeed` (never the engine's global generator), so the same seed and the same steps
// give the same particles. With `timeUpdate` Manual the frame clock never moves it: its owner
// advances it (a simulation-stepped effect). The pool is sized once to `main.maxParticles`;
// emitting, stepping and drawing allocate nothing after that.
//
// Shapes lie in the object's local x/y plane (the side view): a cone opens around local +y,
// a circle emits outwards from its centre, a box emits along +y from anywhere inside it.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/curves/animation_curve.h"
#include "engine/base/curves/gradient.h"
#include "engine/base/curves/min_max_curve.h"
#include "engine/base/enum.h"
#include "engine/render/renderer.h"

namespace engine {

ENGINE_ENUM(ParticleSimulationSpace, (Local, 0), (World, 1))
ENGINE_ENUM(ParticleShapeType, (Cone, 4), (Box, 5), (Circle, 10))
ENGINE_ENUM(ParticleTimeUpdate, (Scaled, 0), (Unscaled, 1), (Manual, 2))
ENGINE_ENUM(ParticlePlayState, (Stopped, 0), (Playing, 1), (Paused, 2))

struct ParticleBurst {
  float time = 0.0f;   // seconds into each cycle of the system
  int count = 10;
  int cycles = 1;      // how often it repeats, `interval` apart
  float interval = 0.01f;
};

class ParticleSystem : public Renderer {
  ENGINE_TYPE(ParticleSystem, "Engine.ParticleSystem", Renderer)

 public:
  static void reflect(TypeBuilder<ParticleSystem>& t);

  struct MainModule {
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    MinMaxCurve startLifetime{1.0f};
    MinMaxCurve startSpeed{1.0f};
    MinMaxCurve startSize{0.2f};
    MinMaxCurve startRotation{0.0f};    // degrees about the view axis
    MinMaxCurve angularVelocity{0.0f};  // degrees per second
    float aspect = 1.0f;                // billboard height over width
    Color startColor = Color::white();
    // When set, each particle's start colour is a random blend of the two.
    bool randomStartColor = false;
    Color startColorMax = Color::white();
    float gravityModifier = 0.0f;       // times (0, -9.81, 0)
    int maxParticles = 100;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  };
  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10.0f};  // evaluated at the cycle's normalised time
    std::vector<ParticleBurst> bursts;
  };
  struct ShapeModule {
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float angle = 25.0f;  // cone half angle, degrees
    float radius = 1.0f;  // cone base half width, circle radius
    Vec3 boxSize{1, 1, 0};
  };
  // Added to the particles' own velocity; its ranges are what an effect scales to fling it.
  struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x, y, z;
    ParticleSimulationSpace space = ParticleSimulationSpace::Local;
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
  };
  struct SizeOverLifetimeModule {
    bool enabled = false;
    AnimationCurve size = AnimationCurve::constant(0, 1, 1);
  };

  struct Particle {
    Vec3 position;  // world or local, by the simulation space
    Vec3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    Color color;
    float random = 0.0f;  // per-particle blend factor for ranged over-lifetime values
  };

  ParticleSystem() = default;
  // A copy takes the settings, not the particles.
  ParticleSystem(const ParticleSystem& o);

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  VelocityOverLifetimeModule velocityOverLifetime;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;
  std::uint32_t randomSeed = 1;
  ParticleTimeUpdate timeUpdate = ParticleTimeUpdate::Scaled;

  // From stopped: restarts at time 0, reseeded. From paused: goes on.
  void play(bool withChildren = true);
  void pause(bool withChildren = true);
  // Ends emission; the particles alive play out unless `clear`.
  void stop(bool withChildren = true, bool clearParticles = false);
  void clear(bool withChildren = true);
  // Fast-forwards by t seconds in steps of at most 1/50 s (from a fresh start when `restart`).
  void simulate(float t, bool withChildren = true, bool restart = true);
  // One step of dt seconds of this system alone (nothing while paused or stopped).
  void advance(float dt);

  [[nodiscard]] ParticlePlayState playState() const { return state_; }
  [[nodiscard]] bool isPlaying() const { return state_ == ParticlePlayState::Playing; }
  [[nodiscard]] bool isPaused() const { return state_ == ParticlePlayState::Paused; }
  [[nodiscard]] bool isStopped() const { return state_ == ParticlePlayState::Stopped; }
  [[nodiscard]] bool isEmitting() const { return emitting_; }
  [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  [[nodiscard]] float time() const { return time_; }
  // Particles emitted since the last play from stopped.
  [[nodiscard]] std::int64_t emittedCount() const { return emitted_; }
  // A particle's world position.
  [[nodiscard]] Vec3 worldPosition(const Particle& p) const;

  [[nodiscard]] bool worldBounds(Vec2& lo, Vec2& hi) const override;
  void draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& buffers) override;

 protected:
  void onEnable() override;
  void onFrame() override;

 private:
  void forEach(bool withChildren, void (ParticleSystem::*fn)());
  void playSelf();
  void pauseSelf();
  void stopSelf() { emitting_ = false; }
  void clearSelf() { particles_.clear(); }
  void restartSelf();
  void ensurePool();
  void emit(int count);
  float nextFloat();  // [0, 1)

  std::vector<Particle> particles_;
  std::vector<int> burstCyclesDone_;
  // Draw scratch, sized with the pool.
  std::vector<Vec3> quadWorld_;
  std::vector<Color> quadColors_;
  std::vector<Vec2> quadUvs_;
  std::vector<int> quadIndices_;
  ParticlePlayState state_ = ParticlePlayState::Stopped;
  bool emitting_ = false;
  bool everPlayed_ = false;
  float time_ = 0.0f;
  float rateAccumulator_ = 0.0f;
  std::int64_t emitted_ = 0;
  std::uint64_t rng_ = 0;
};

}  // namespace engine
