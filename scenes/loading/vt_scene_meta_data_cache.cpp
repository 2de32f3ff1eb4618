/*
 * Keeps one shared container per scene name and starts a detached read the first time a name is
 * asked for. Callers either leave a callback in the container or poll its loaded flag frame by
 * frame. A read ends by marking the container loaded, with or without metadata, which releases
 * both kinds of waiters.
 */
#include "scenes/loading/vt_scene_meta_data_cache.h"

#include <map>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace Vt::Serializer {
namespace {

std::map<std::string, std::shared_ptr<VtSceneMetaDataCache::MetaContainer>>& metaCache() {
  static std::map<std::string, std::shared_ptr<VtSceneMetaDataCache::MetaContainer>> m;
  return m;
}
const engine::StaticResetEntry resetEntry{"Vt.Serializer.VtSceneMetaDataCache",
                                          [] { VtSceneMetaDataCache::resetStatics(); }};

// A failing source completes the entry with no metadata, so waiting callers go on.
engine::Task<void> readInto(std::shared_ptr<VtSceneLoader> loader, std::shared_ptr<VtSceneMetaDataCache::MetaContainer> c) {
  try {
    if (!loader) throw engine::ArgumentNullError("The metadata cache has no scene loader");
    // Built outside the co_await expression: g++ 12 may destroy its temporaries twice.
    std::function<void(std::optional<MetaData>)> done = [c](std::optional<MetaData> meta) {
      c->data = std::move(meta);
      c->loadedNow();
    };
    engine::Task<void> load = loader->loadSceneMeta(c->sceneName, std::move(done));
    co_await load;
  } catch (const std::exception& e) {
    engine::Log::error("[VtSceneMetaDataCache] Reading the metadata of " + c->sceneName + " failed: " + e.what());
  }
  // Reached with loaded still false when the read failed before its callback ran; without this,
  // waiters would never be released.
  if (!c->loaded) {
    c->data.reset();
    c->loadedNow();
  }
}

}  // namespace

void VtSceneMetaDataCache::MetaContainer::loadedNow() {
  // Set before the callbacks run, so one that asks for the same name gets the data at once instead
  // of queuing again.
  loaded = true;
  // Moved out first, so a callback cannot change the list being walked.
  auto callbacks = std::move(callbackCache);
  callbackCache.clear();
  for (auto& cb : callbacks) {
    try {
      cb(sceneName, data);
    } catch (const std::exception& e) {
      engine::Log::exception(e);
    }
  }
}

// Reads under way hold their own pointer to their container and still complete it, but a later
// request starts afresh.
void VtSceneMetaDataCache::resetStatics() { metaCache().clear(); }
std::size_t VtSceneMetaDataCache::cachedCount() { return metaCache().size(); }

VtSceneMetaDataCache::MetaContainer& VtSceneMetaDataCache::findOrStart(const std::string& sceneName) {
  auto& m = metaCache();
  // A failed read stays cached as loaded without data, so it is not retried until resetStatics.
  if (auto it = m.find(sceneName); it != m.end()) return *it->second;
  auto c = std::make_shared<MetaContainer>();
  c->sceneName = sceneName;
  // Registered before the read starts, so a request made during the read joins it.
  m.emplace(sceneName, c);
  VtSceneMetaDataCache* cache = instance();
  // With no cache instance or loader, readInto logs the error and completes the entry without
  // metadata.
  std::shared_ptr<VtSceneLoader> loader = cache ? cache->vtSceneLoader : nullptr;
  engine::detach(readInto(loader, c), cache);
  return *c;
}

std::optional<MetaData> VtSceneMetaDataCache::getMetaData(const std::string& sceneName, Callback delayedLoaded) {
  auto& m = metaCache();
  if (auto it = m.find(sceneName); it != m.end()) {
    MetaContainer& c = *it->second;
    if (!c.loaded) {
      if (delayedLoaded) c.callbackCache.push_back(std::move(delayedLoaded));
      return std::nullopt;
    }
    return c.data;
  }
  findOrStart(sceneName);
  // This copy keeps the container alive even if the callback clears the cache.
  std::shared_ptr<MetaContainer> started = m[sceneName];
  if (delayedLoaded) {
    // A source that answered within this call: the caller still hears of it, once.
    if (started->loaded) delayedLoaded(sceneName, started->data);
    else started->callbackCache.push_back(std::move(delayedLoaded));
  }
  return started->data;
}

engine::Task<std::optional<MetaData>> VtSceneMetaDataCache::getMetaData(const std::string& sceneName) {
  findOrStart(sceneName);
  // The name is a reference and is not used after this line; once the coroutine suspends, only the
  // container is needed.
  std::shared_ptr<MetaContainer> c = metaCache()[sceneName];
  while (!c->loaded) co_await engine::nextFrame();
  co_return c->data;
}

std::optional<std::string> VtSceneMetaDataCache::valueOf(const std::optional<MetaData>& meta, const std::string& key) {
  if (!meta) return std::nullopt;
  // The first match wins if a key occurs twice.
  for (const auto& [k, v] : *meta)
    if (k == key) return v;
  return std::nullopt;
}

}  // namespace Vt::Serializer
