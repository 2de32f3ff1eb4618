// Small rigs for the mass-spring solver tests: quiet parameters, two-joint springs, a truss,
// a hash of the solver state and a log recorder.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "simulation/solver/vidade_physics_solver.h"

namespace solver_test {

using Vt::VidadePhysics::VidadeLink;
using Vt::VidadePhysics::VidadeLinkParameters;
using Vt::VidadePhysics::VidadePhysicsParameters;
using Vt::VidadePhysics::VidadePhysicsSolver;
using Vt::VidadePhysics::VidadeState;
using Algorithm = VidadePhysicsSolver::ODESolverAlgorithm;

// No gravity, drag, limit or smoothing: only the spring terms under test act.
inline VidadePhysicsParameters quietParameters(const std::vector<VidadeLinkParameters>& types) {
  VidadePhysicsParameters p;
  p.gravity = {0.0f, 0.0f};
  p.linkTypes = types;
  p.drag = 0.0f;
  p.maximumAcceleration = 1e9f;
  p.forceIncreasePower = 1.0f;
  p.deltaLengthThreshold = 0.0001f;
  p.breakForceSmoothing = 0.0f;
  return p;
}

inline VidadeLinkParameters material(float kStretch, float kCompress, float breakStretch = 1e9f,
                                     float breakCompress = 1e9f) {
  VidadeLinkParameters m;
  m.forceLinearStretching = kStretch;
  m.forceLinearCompressing = kCompress;
  m.breakForceStretching = breakStretch;
  m.breakForceCompressing = breakCompress;
  return m;
}

// Joint 0 at the origin (an anchor of mass 1 unless told otherwise), joint 1 at (x1, 0) with mass 2,
// one link of material 0 from joint 0 to joint 1.
inline VidadeState& twoJoints(VidadePhysicsSolver& solver, const VidadePhysicsParameters& p, float x1, float restLength,
                              Algorithm algorithm = Algorithm::SemiExplicitEuler, bool anchor0 = true) {
  VidadeState& s = solver.init(p, 2, 1, algorithm);
  s.jointMasses[0] = 1.0f;
  s.jointMasses[1] = 2.0f;
  s.jointProperties[0].isStatic = anchor0;
  s.jointPosAndVel.position[0] = {0.0f, 0.0f};
  s.jointPosAndVel.position[1] = {x1, 0.0f};
  s.links[0] = VidadeLink{restLength, 0, 1, 0};
  return s;
}

// A Pratt-like truss: `columns` + 1 joint pairs (bottom, top), chords, verticals and diagonals.
// The two bottom end joints are anchors.
struct Truss {
  std::vector<engine::Vec2> positions;
  std::vector<bool> anchors;
  std::vector<VidadeLink> links;
};

inline Truss makeTruss(int columns, float spacing = 1.0f, int linkTypes = 1) {
  Truss t;
  auto joint = [&](int column, int row) { return column * 2 + row; };
  for (int c = 0; c <= columns; ++c) {
    t.positions.push_back({c * spacing, 0.0f});
    t.positions.push_back({c * spacing, spacing});
    t.anchors.push_back(c == 0 || c == columns);
    t.anchors.push_back(false);
  }
  auto add = [&](int a, int b) {
    const float len = (t.positions[b] - t.positions[a]).magnitude();
    t.links.push_back({len, a, b, static_cast<int>(t.links.size()) % linkTypes});
  };
  for (int c = 0; c <= columns; ++c) {
    add(joint(c, 0), joint(c, 1));
    if (c == columns) break;
    add(joint(c, 0), joint(c + 1, 0));
    add(joint(c, 1), joint(c + 1, 1));
    if (c % 2 == 0)
      add(joint(c, 0), joint(c + 1, 1));
    else
      add(joint(c, 1), joint(c + 1, 0));
  }
  return t;
}

inline VidadeState& loadTruss(VidadePhysicsSolver& solver, const VidadePhysicsParameters& p, const Truss& t,
                              Algorithm algorithm) {
  const int joints = static_cast<int>(t.positions.size());
  VidadeState& s = solver.init(p, joints, static_cast<int>(t.links.size()), algorithm);
  for (int j = 0; j < joints; ++j) {
    s.jointPosAndVel.position[j] = t.positions[j];
    s.jointMasses[j] = 1.0f + 0.25f * static_cast<float>(j % 3);
    s.jointProperties[j].isStatic = t.anchors[j];
  }
  for (int i = 0; i < static_cast<int>(t.links.size()); ++i) s.links[i] = t.links[i];
  return s;
}

// FNV-1a over the bytes of every position, velocity, break factor, broken flag and joint force.
inline std::uint64_t hashState(const VidadeState& s) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  mix(s.jointPosAndVel.position.data(), sizeof(engine::Vec2) * s.jointPosAndVel.position.length());
  mix(s.jointPosAndVel.velocity.data(), sizeof(engine::Vec2) * s.jointPosAndVel.velocity.length());
  mix(s.linkBreakFactor.data(), sizeof(float) * s.linkBreakFactor.length());
  mix(s.linkBroken.data(), sizeof(bool) * s.linkBroken.length());
  mix(s.jointForces.data(), sizeof(engine::Vec2) * s.jointForces.length());
  return h;
}

// Records log lines while alive.
class LogRecorder {
 public:
  LogRecorder() {
    engine::Log::setEchoToStderr(false);
    token_ = engine::Log::addListener([this](const std::string& text, const std::string&, engine::LogType type) {
      lines.push_back({type, text});
    });
  }
  ~LogRecorder() {
    engine::Log::removeListener(token_);
    engine::Log::setEchoToStderr(true);
  }
  int count(engine::LogType type, const std::string& fragment) const {
    int n = 0;
    for (const auto& [t, text] : lines)
      if (t == type && text.find(fragment) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::pair<engine::LogType, std::string>> lines;

 private:
  int token_ = 0;
};

}  // namespace solver_test
