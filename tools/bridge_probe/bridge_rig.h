// A bridge on the mass-spring solver alone, set up as the level's coupling sets it up: joints of
// the joint config's mass plus half of each unbroken link's mass, anchors static, the game's
// solver configuration and step. Loads are forces on joints (a body's weight shared out to the
// two joints of the link it stands on, as the link contact forces share it). Used by the probe
// tool and the physical-truth tests.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"
#include "simulation/solver/vidade_physics_solver.h"
#include "vidade/configs/vidade_physics_solver_config.h"

namespace bridge_rig {

using engine::Vec2;
using Vt::VidadePhysics::VidadeLink;
using Vt::VidadePhysics::VidadeLinkParameters;
using Vt::VidadePhysics::VidadePhysicsParameters;
using Vt::VidadePhysics::VidadePhysicsSolver;
using Vt::VidadePhysics::VidadeState;

struct Design {
  struct Link {
    int from = 0;
    int to = 0;
    int material = 0;
  };
  std::vector<Vec2> joints;
  std::vector<bool> anchors;
  std::vector<Link> links;

  int joint(Vec2 p, bool anchor = false) {
    for (std::size_t i = 0; i < joints.size(); ++i)
      if ((joints[i] - p).sqrMagnitude() < 1e-8f) {
        if (anchor) anchors[i] = true;
        return static_cast<int>(i);
      }
    joints.push_back(p);
    anchors.push_back(anchor);
    return static_cast<int>(joints.size()) - 1;
  }
  void anchor(Vec2 p) { joint(p, true); }
  // A link between two points (new joints where there are none yet); returns its index.
  int link(Vec2 a, Vec2 b, int material) {
    const int ja = joint(a), jb = joint(b);
    links.push_back({ja, jb, material});
    return static_cast<int>(links.size()) - 1;
  }
  [[nodiscard]] int jointAt(Vec2 p) const {
    for (std::size_t i = 0; i < joints.size(); ++i)
      if ((joints[i] - p).sqrMagnitude() < 1e-8f) return static_cast<int>(i);
    return -1;
  }
  [[nodiscard]] float restLength(int link) const {
    const Link& l = links[static_cast<std::size_t>(link)];
    return (joints[static_cast<std::size_t>(l.to)] - joints[static_cast<std::size_t>(l.from)]).magnitude();
  }
  // Mirror image about x = axis; links keep their order.
  [[nodiscard]] Design mirrored(float axis) const {
    Design d = *this;
    for (Vec2& p : d.joints) p.x = 2.0f * axis - p.x;
    return d;
  }
};

// A straight deck from (x0, y) to (x0 + span, y) in `count` equal links; both ends anchored.
inline Design deck(float span, int count, int material, float x0 = 0.0f, float y = 0.0f) {
  Design d;
  d.anchor({x0, y});
  d.anchor({x0 + span, y});
  const float a = span / static_cast<float>(count);
  for (int i = 0; i < count; ++i)
    d.link({x0 + a * static_cast<float>(i), y}, {x0 + a * static_cast<float>(i + 1), y}, material);
  return d;
}

// A Warren truss on a deck of `count` links: the apexes at `depth` below (depth < 0) or above
// the deck, half a panel in from each deck joint pair, joined by a chord.
inline Design warren(float span, int count, float depth, int material, float x0 = 0.0f, float y = 0.0f) {
  Design d = deck(span, count, material, x0, y);
  const float a = span / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const Vec2 left{x0 + a * static_cast<float>(i), y}, right{x0 + a * static_cast<float>(i + 1), y};
    const Vec2 apex{x0 + a * (static_cast<float>(i) + 0.5f), y + depth};
    d.link(left, apex, material);
    d.link(apex, right, material);
    if (i > 0) d.link({apex.x - a, apex.y}, apex, material);
  }
  return d;
}

struct Load {
  int joint = 0;
  Vec2 force;
};

// A weight w standing on the deck at x: shared out to the two joints of the deck link under it
// by where along the link it stands (deck links are those on the line y = deckY).
inline std::vector<Load> weightAt(const Design& d, float x, float w, float deckY = 0.0f) {
  std::vector<Load> out;
  for (const Design::Link& l : d.links) {
    const Vec2 a = d.joints[static_cast<std::size_t>(l.from)], b = d.joints[static_cast<std::size_t>(l.to)];
    if (std::fabs(a.y - deckY) > 1e-4f || std::fabs(b.y - deckY) > 1e-4f) continue;
    const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
    if (x < lo - 1e-5f || x > hi + 1e-5f) continue;
    const float u = (x - a.x) / (b.x - a.x);
    out.push_back({l.from, {0.0f, -w * (1.0f - u)}});
    out.push_back({l.to, {0.0f, -w * u}});
    break;
  }
  return out;
}

struct Options {
  float deltaTime = 0.02f;
  float jointMass = 1.0f;       // the joint config's own mass
  float loadRampSeconds = 0.5f; // loads grow linearly to full over this time (0: at once)
};

struct Metrics {
  int steps = 0;
  bool bounded = true;
  int broken = 0;
  int firstBreakStep = -1;
  float maxStrain = 0.0f;      // largest |L - L0| / L0 of an unbroken link over the run
  float finalMaxStrain = 0.0f; // at the end
  float maxSpeed = 0.0f;       // at the end, over free joints
  float settleSeconds = -1.0f; // when every free joint last went below the settle speed (-1: never)
  float highestRise = -std::numeric_limits<float>::infinity();  // highest joint above its start
};

class Rig {
 public:
  Rig(const Vt::VavaveReriRIZ::VidadePhysicsSolverConfig& config, std::vector<VidadeLinkParameters> materials,
      Design design, Options options = {})
      : config_(config), materials_(std::move(materials)), design_(std::move(design)), options_(options) {
    VidadePhysicsParameters p;
    p.gravity = config_.gravity;
    p.linkTypes = materials_;
    p.drag = config_.drag;
    p.dragVelocityPower = config_.dragVelocityPower;
    p.dragMaxVelocity = config_.dragMaxVelocity;
    p.forceIncreasePower = config_.forceIncreasePower;
    p.maximumAcceleration = config_.maximumAcceleration;
    p.deltaLengthThreshold = config_.deltaLengthThreshold;
    p.breakForceSmoothing = config_.breakForceSmoothing;
    const int joints = static_cast<int>(design_.joints.size());
    const int links = static_cast<int>(design_.links.size());
    state_ = &solver_.init(p, joints, links, config_.odeSolverAlgorithm);
    for (int j = 0; j < joints; ++j) {
      state_->jointPosAndVel.position[j] = design_.joints[static_cast<std::size_t>(j)];
      state_->jointProperties[j].isStatic = design_.anchors[static_cast<std::size_t>(j)];
    }
    for (int i = 0; i < links; ++i) {
      const Design::Link& l = design_.links[static_cast<std::size_t>(i)];
      state_->links[i] = VidadeLink{design_.restLength(i), l.from, l.to, l.material};
    }
    updateMasses();
  }

  void setLoads(std::vector<Load> loads) { loads_ = std::move(loads); }
  void addLoads(const std::vector<Load>& loads) { loads_.insert(loads_.end(), loads.begin(), loads.end()); }

  // One simulation step of the game: loads, masses, one solve.
  void step() {
    VidadeState& s = *state_;
    const float t = static_cast<float>(metrics_.steps) * options_.deltaTime;
    const float ramp = options_.loadRampSeconds > 0.0f ? std::min(1.0f, t / options_.loadRampSeconds) : 1.0f;
    for (int j = 0; j < s.jointCount; ++j) s.jointExternalForces[j] = Vec2{};
    for (const Load& l : loads_) s.jointExternalForces[l.joint] = s.jointExternalForces[l.joint] + l.force * ramp;
    solver_.solveAllInPlace(s, options_.deltaTime, config_.iterations, true);
    ++metrics_.steps;
    int broken = 0;
    for (int i = 0; i < s.linkCount; ++i) broken += s.linkBroken[i] ? 1 : 0;
    if (broken != metrics_.broken) {
      if (metrics_.firstBreakStep < 0) metrics_.firstBreakStep = metrics_.steps;
      metrics_.broken = broken;
      updateMasses();
    }
    measure();
  }
  void run(int steps) {
    for (int i = 0; i < steps && metrics_.bounded; ++i) step();
  }

  // Moves a joint away from where it was built (its links keep their rest lengths).
  void setPosition(int joint, Vec2 p) { state_->jointPosAndVel.position[joint] = p; }

  [[nodiscard]] const Metrics& metrics() const { return metrics_; }
  [[nodiscard]] const VidadeState& state() const { return *state_; }
  [[nodiscard]] const Design& design() const { return design_; }
  [[nodiscard]] Vec2 position(int joint) const { return state_->jointPosAndVel.position[joint]; }
  [[nodiscard]] bool broken(int link) const { return state_->linkBroken[link]; }
  [[nodiscard]] float strain(int link) const {
    const VidadeLink& l = state_->links[link];
    const Vec2 d = state_->jointPosAndVel.position[l.jointTo] - state_->jointPosAndVel.position[l.jointFrom];
    return (d.magnitude() - l.originalLength) / l.originalLength;
  }
  // Force of the link now, positive under tension (the spring law without damping).
  [[nodiscard]] float tension(int link) const {
    const VidadeLink& l = state_->links[link];
    const VidadeLinkParameters& p = materials_[static_cast<std::size_t>(l.linkType)];
    const float e = strain(link) * l.originalLength;
    const float k = e > 0.0f ? p.forceLinearStretching : p.forceLinearCompressing;
    return k * e / std::max(l.originalLength, p.minimumLengthForSpringForce);
  }
  [[nodiscard]] float jointMass(int joint) const { return state_->jointMasses[joint]; }

  // The largest omega * h of one iteration: the highest natural frequency of the free joints
  // under the links' axial stiffness at the current shape (power iteration on M^-1/2 K M^-1/2).
  [[nodiscard]] float omegaH() const { return std::sqrt(highestEigenvalue(-1)) * iterationStep(); }
  // The same for the links of one material only (the others taken away).
  [[nodiscard]] float omegaH(int material) const { return std::sqrt(highestEigenvalue(material)) * iterationStep(); }
  [[nodiscard]] float iterationStep() const {
    return options_.deltaTime / static_cast<float>(std::max(1, config_.iterations));
  }

 private:
  void updateMasses() {
    VidadeState& s = *state_;
    std::vector<float> m(static_cast<std::size_t>(s.jointCount), options_.jointMass);
    for (int i = 0; i < s.linkCount; ++i) {
      if (s.linkBroken[i]) continue;
      const VidadeLink& l = s.links[i];
      const float half = 0.5f * l.originalLength * materials_[static_cast<std::size_t>(l.linkType)].massPerLength;
      m[static_cast<std::size_t>(l.jointFrom)] += half;
      m[static_cast<std::size_t>(l.jointTo)] += half;
    }
    for (int j = 0; j < s.jointCount; ++j) s.jointMasses[j] = m[static_cast<std::size_t>(j)] > 0.0f ? m[static_cast<std::size_t>(j)] : 1.0f;
  }

  void measure() {
    const VidadeState& s = *state_;
    float speed = 0.0f;
    std::vector<char> held(static_cast<std::size_t>(s.jointCount), 0);
    for (int i = 0; i < s.linkCount; ++i)
      if (!s.linkBroken[i]) held[static_cast<std::size_t>(s.links[i].jointFrom)] = held[static_cast<std::size_t>(s.links[i].jointTo)] = 1;
    for (int j = 0; j < s.jointCount; ++j) {
      // A joint left without links is gone from the level.
      if (s.jointProperties[j].isStatic || !held[static_cast<std::size_t>(j)]) continue;
      const Vec2 p = s.jointPosAndVel.position[j], v = s.jointPosAndVel.velocity[j];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e3f || std::fabs(p.y) > 1e3f)
        metrics_.bounded = false;
      speed = std::max(speed, v.magnitude());
      metrics_.highestRise = std::max(metrics_.highestRise, p.y - design_.joints[static_cast<std::size_t>(j)].y);
    }
    float strainNow = 0.0f;
    for (int i = 0; i < s.linkCount; ++i)
      if (!s.linkBroken[i]) strainNow = std::max(strainNow, std::fabs(strain(i)));
    metrics_.maxStrain = std::max(metrics_.maxStrain, strainNow);
    metrics_.finalMaxStrain = strainNow;
    metrics_.maxSpeed = speed;
    constexpr float kSettleSpeed = 0.02f;
    if (speed >= kSettleSpeed)
      metrics_.settleSeconds = -1.0f;
    else if (metrics_.settleSeconds < 0.0f)
      metrics_.settleSeconds = static_cast<float>(metrics_.steps) * options_.deltaTime;
  }

  float highestEigenvalue(int material) const {
    const VidadeState& s = *state_;
    const int n = s.jointCount;
    std::vector<double> x(static_cast<std::size_t>(2 * n)), y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 1.0 + 0.37 * static_cast<double>(i % 7);
    double lambda = 0.0;
    for (int it = 0; it < 400; ++it) {
      std::fill(y.begin(), y.end(), 0.0);
      for (int i = 0; i < s.linkCount; ++i) {
        if (s.linkBroken[i]) continue;
        const VidadeLink& l = s.links[i];
        if (material >= 0 && l.linkType != material) continue;
        const VidadeLinkParameters& p = materials_[static_cast<std::size_t>(l.linkType)];
        const double kk = std::max(p.forceLinearStretching, p.forceLinearCompressing) /
                          std::max(l.originalLength, p.minimumLengthForSpringForce);
        const Vec2 d = s.jointPosAndVel.position[l.jointTo] - s.jointPosAndVel.position[l.jointFrom];
        const double len = std::max(1e-6f, d.magnitude());
        const double ux = d.x / len, uy = d.y / len;
        const auto a = static_cast<std::size_t>(l.jointFrom), b = static_cast<std::size_t>(l.jointTo);
        const bool fa = !s.jointProperties[l.jointFrom].isStatic, fb = !s.jointProperties[l.jointTo].isStatic;
        const double sa = fa ? 1.0 / std::sqrt(static_cast<double>(s.jointMasses[l.jointFrom])) : 0.0;
        const double sb = fb ? 1.0 / std::sqrt(static_cast<double>(s.jointMasses[l.jointTo])) : 0.0;
        // Extension rate of the scaled vector along the link.
        const double e = (ux * x[2 * b] + uy * x[2 * b + 1]) * sb - (ux * x[2 * a] + uy * x[2 * a + 1]) * sa;
        y[2 * b] += kk * e * ux * sb;
        y[2 * b + 1] += kk * e * uy * sb;
        y[2 * a] -= kk * e * ux * sa;
        y[2 * a + 1] -= kk * e * uy * sa;
      }
      double norm = 0.0;
      for (double v : y) norm += v * v;
      norm = std::sqrt(norm);
      if (norm <= 0.0) return 0.0f;
      double xn = 0.0;
      for (double v : x) xn += v * v;
      lambda = norm / std::sqrt(xn);
      for (std::size_t i = 0; i < x.size(); ++i) x[i] = y[i] / norm;
    }
    return static_cast<float>(lambda);
  }

  Vt::VavaveReriRIZ::VidadePhysicsSolverConfig config_;
  std::vector<VidadeLinkParameters> materials_;
  Design design_;
  Options options_;
  VidadePhysicsSolver solver_;
  VidadeState* state_ = nullptr;
  std::vector<Load> loads_;
  Metrics metrics_;
};

}  // namespace bridge_rig
