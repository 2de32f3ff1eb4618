/*
 * Keeps released render textures in one shared list and hands them out again for requests that
 * match exactly. `acquire` moves an entry out of the list, so the pool no longer holds it until
 * `release` brings it back. The list and the creation counter live in a function-local static,
 * which StaticReset empties.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <atomic>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace engine {

namespace {
// The pre-increment makes the first id 1, so the field's default of 0 stays unused.
std::uint64_t nextRenderTextureId() {
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

struct PoolState {
  std::vector<std::shared_ptr<RenderTexture>> free;
  std::size_t created = 0;
};
PoolState& pool() {
  static PoolState s = [] {
    PoolState p;
    // `release` appends before it trims, so the list briefly holds 8 + 1 = 9 entries; the extra
    // slot avoids a reallocation then.
    p.free.reserve(RenderTexturePool::kMaxFree + 1);
    return p;
  }();
  static const bool registered = [] {
    StaticReset::add("engine.RenderTexturePool", [] { RenderTexturePool::clear(); });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      depthBits_(std::max(0, depthBits)),
      format_(format),
      id_(nextRenderTextureId()) {}

std::shared_ptr<RenderTexture> RenderTexturePool::acquire(int width, int height, int depthBits,
                                                          RenderTextureFormat format) {
  if (width <= 0 || height <= 0) {
    Log::error("[RenderTexturePool] Invalid render texture size " + std::to_string(width) + "x" +
               std::to_string(height));
    return nullptr;
  }
  PoolState& p = pool();
  // The most recently released match first: its device texture is the likeliest to be warm.
  for (auto it = p.free.rbegin(); it != p.free.rend(); ++it) {
    RenderTexture& t = **it;
    if (t.width() == width && t.height() == height && t.depthBits() == depthBits && t.format() == format) {
      std::shared_ptr<RenderTexture> out = std::move(*it);
      // The base of a reverse iterator lies one past its element, so `std::next(it).base()` is the
      // matched entry itself, by now an empty pointer.
      p.free.erase(std::next(it).base());
      return out;
    }
  }
  ++p.created;
  return std::make_shared<RenderTexture>(width, height, depthBits, format);
}

void RenderTexturePool::release(std::shared_ptr<RenderTexture> texture) {
  if (!texture) return;
  PoolState& p = pool();
  if (std::find(p.free.begin(), p.free.end(), texture) != p.free.end()) return;
  p.free.push_back(std::move(texture));
  // Entries are appended at the back, so the front is the one released longest ago.
  if (p.free.size() > kMaxFree) p.free.erase(p.free.begin());
}

std::size_t RenderTexturePool::freeCount() { return pool().free.size(); }
std::size_t RenderTexturePool::createdCount() { return pool().created; }

void RenderTexturePool::clear() {
  PoolState& p = pool();
  p.free.clear();
  p.created = 0;
}

}  // namespace engine
