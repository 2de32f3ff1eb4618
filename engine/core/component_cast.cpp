#include "engine/core/component_cast.h"

#include <memory>

namespace engine::detail {

namespace {
// Room for every pair of target type and class a run meets, which the small per-type tables in
// front of it cannot hold (a look-up meets every class on an object, a walk every class of a
// scene). Taken on a thread's first miss only; a thread that is ending keeps no table and
// answers every miss by dynamic_cast.
constexpr unsigned kBits = 15;
constexpr unsigned kProbes = 16;

thread_local CastAnswer* slots = nullptr;
thread_local bool ended = false;

struct Owner {
  std::unique_ptr<CastAnswer[]> table;
  ~Owner() {
    slots = nullptr;
    ended = true;
  }
};

CastAnswer* threadTable() {
  if (slots || ended) return slots;
  thread_local Owner owner;
  owner.table = std::make_unique<CastAnswer[]>(std::size_t{1} << kBits);
  slots = owner.table.get();
  return slots;
}
}  // namespace

CastAnswer* castAnswer(const void* target, const void* key) {
  CastAnswer* table = threadTable();
  if (!table) return nullptr;
  const std::uintptr_t h = castHash(key) ^ (reinterpret_cast<std::uintptr_t>(target) * std::uintptr_t{0xC2B2AE3D27D4EB4Fu});
  const std::uintptr_t mask = (std::uintptr_t{1} << kBits) - 1;
  const std::uintptr_t start = h >> (sizeof(std::uintptr_t) * 8 - kBits);
  for (unsigned i = 0; i < kProbes; ++i) {
    CastAnswer& a = table[(start + i) & mask];
    if (a.key == nullptr || (a.key == key && a.target == target)) return &a;
  }
  return nullptr;
}

}  // namespace engine::detail
