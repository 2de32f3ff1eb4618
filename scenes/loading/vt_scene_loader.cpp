/*
 * Starts scene reads with the configured providers: whole scenes go to the deserializer, header
 * metadata through a small coroutine that hands its result to a callback. That coroutine holds its
 * own pointer to the data source, so replacing the loader's provider does not disturb a header
 * read under way.
 */
#include "scenes/loading/vt_scene_loader.h"

#include "scenes/serialization/vt_scene_deserializer.h"

namespace Vt::Serializer {

std::shared_ptr<VtSceneLoader> VtSceneLoader::makeDefault() {
  auto loader = std::make_shared<VtSceneLoader>();
  loader->runtimeSceneDataProvider = std::make_shared<VtSceneDeserializerDataProvider_StreamingAssets>();
  loader->runtimePrefabsProvider = std::make_shared<VtSceneDeserializerPrefabsProvider_Templates>();
  return loader;
}

engine::Task<void> VtSceneLoader::loadScene(const std::string& name, std::function<void()> onDone,
                                            std::function<void()> onError) {
  // Runs on every load, so a provider's initialize must tolerate repeats; the data provider gets
  // no such call here.
  if (runtimePrefabsProvider) runtimePrefabsProvider->initialize();
  return VtSceneDeserializer::deserializeAsync(name, runtimeSceneDataProvider, runtimePrefabsProvider,
                                               std::move(onDone), std::move(onError));
}

namespace {
engine::Task<void> readMeta(std::shared_ptr<AVtSceneDeserializerDataProvider> provider, std::string name,
                            std::function<void(std::optional<MetaData>)> onDone) {
  if (!provider) throw engine::ArgumentNullError("No scene data provider");
  engine::Task<std::optional<MetaData>> load = provider->loadSceneMetaData(std::move(name));
  std::optional<MetaData> meta = co_await load;
  onDone(std::move(meta));
}
}  // namespace

engine::Task<void> VtSceneLoader::loadSceneMeta(const std::string& name,
                                                std::function<void(std::optional<MetaData>)> onDone) {
  // Without a callback nothing is read, and even a missing provider goes unreported.
  if (!onDone) return engine::Task<void>::completed();
  return readMeta(runtimeSceneDataProvider, name, std::move(onDone));
}

}  // namespace Vt::Serializer
