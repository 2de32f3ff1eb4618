// A hash of everything a 2D world carries from one step into the next: every body's pose,
// velocities, sleep and enabled flags, every contact's manifold and impulses, every joint's
// anchors and reaction. Two runs that must be alike compare it step by step.
#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

class PhysicsWorld2D;

// In the world's own order of bodies, contacts and joints (the order its solver uses).
[[nodiscard]] std::uint64_t physicsStateHash(PhysicsWorld2D& world);

// FNV-1a over raw bytes, for callers that add their own state to a hash.
class StateHasher {
 public:
  void add(const void* data, std::size_t bytes);
  template <class T>
  void value(const T& v) {
    add(&v, sizeof v);
  }
  [[nodiscard]] std::uint64_t result() const { return hash_; }

 private:
  std::uint64_t hash_ = 1469598103934665603ull;
};

}  // namespace engine
