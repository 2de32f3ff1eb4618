/*
 * Turns a scene name into bytes, and the bytes into scene data or header metadata. The base class
 * awaits loadRawSceneData of the concrete source and hands the result to static parsers, which
 * accept missing bytes and answer none. Sources report failure in two ways: a refused name in the
 * streaming assets source and any request to the asset database one give none, while a missing
 * asset in the bundle or resources source throws. The in-memory source does either, depending on a
 * flag.
 */
#include "scenes/loading/scene_data_provider.h"

#include <filesystem>
#include <fstream>

#include "utils/string_helper.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/assets/builtin_resources.h"
#include "engine/assets/text_asset.h"
#include "engine/loop/application.h"
#include "core/app/asset_loader_asset_bundle.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "persistence/filesystem/file_system.h"
#include "persistence/models/type_models.h"
#include "scenes/loading/scene_name.h"

namespace Vt::Serializer {

engine::Task<std::optional<SceneData>> AVtSceneDeserializerDataProvider::loadSceneData(std::string sceneName) {
  // The call is its own statement: g++ 12 may destroy temporaries of a co_await expression twice.
  engine::Task<SceneBytes> load = loadRawSceneData(std::move(sceneName));
  SceneBytes bytes = co_await load;
  // Decodes the whole file and drops the metadata half of the pair; an exception from the source
  // passes through to whoever awaits this task.
  co_return parseRawSceneData(bytes).first;
}

engine::Task<std::optional<MetaData>> AVtSceneDeserializerDataProvider::loadSceneMetaData(std::string sceneName) {
  engine::Task<SceneBytes> load = loadRawSceneData(std::move(sceneName));
  SceneBytes bytes = co_await load;
  co_return parseSceneMetaData(bytes);
}

std::pair<std::optional<SceneData>, std::optional<MetaData>> AVtSceneDeserializerDataProvider::parseRawSceneData(
    const SceneBytes& bytes) {
  // Only absent bytes stop here; a present but empty vector still goes to the decoder.
  if (!bytes) {
    engine::Log::info("[SceneDataStorage] Error parsing scene data -> bytes null");
    return {};
  }
  if (debugLog) engine::Log::info("[SceneDataStorage] Parsing scene Data ...");
  if (debugLog) engine::Log::info("[SceneDataStorage] Deserializing scene data ...");
  std::optional<SceneData> data;
  std::optional<MetaData> meta;
  const DeSerializationStatus status = ProtoBufModelsSerializer::deserialize<VtSerializerSerializer, SceneData>(
      VtSerializerSerializer{}, *bytes, data, meta, {}, &sceneDataHeaderFallback());
  // Success without a model counts as failure too. Both halves are then dropped, so a caller never
  // gets metadata without its scene data.
  if (status != DeSerializationStatus::Success || !data) {
    engine::Log::error("[SceneDataStorage] Deserializing scene data failed!");
    return {};
  }
  if (debugLog) engine::Log::info("[SceneDataStorage] Finished deserializing scene data");
  return {std::move(data), std::move(meta)};
}

std::optional<MetaData> AVtSceneDeserializerDataProvider::parseSceneMetaData(const SceneBytes& bytes) {
  if (!bytes) {
    engine::Log::info("[SceneDataStorage] Error parsing scene meta-data -> bytes null");
    return std::nullopt;
  }
  if (debugLog) engine::Log::info("[SceneDataStorage] Parsing scene meta-data ...");
  if (debugLog) engine::Log::info("[SceneDataStorage] Deserializing scene meta-data ...");
  std::optional<MetaData> meta;
  if (ProtoBufModelsSerializer::deserializeMetaData(*bytes, meta) != DeSerializationStatus::Success) {
    engine::Log::error("[SceneDataStorage] Deserializing scene meta-data failed!");
    return std::nullopt;
  }
  if (debugLog) engine::Log::info("[SceneDataStorage] Finished deserializing scene meta-data");
  // A header that decodes but carries no metadata becomes an empty MetaData, which keeps none
  // reserved for missing or undecodable bytes.
  return meta ? std::move(meta) : std::optional<MetaData>(MetaData{});
}

// One list shared by all instances and returned by reference, so callers add to it directly. Being
// a function-local static, it is built on first use and can be filled during static
// initialization.
std::vector<std::string>& VtSceneDeserializerDataProvider_StreamingAssets::extraSearchFolders() {
  static std::vector<std::string> folders;
  return folders;
}

// Tries the extra folders in list order, then the content folder. With one extra folder, index 0
// is below extra = 1 and is marked local, while index 1 is the content folder and is not.
std::optional<VtSceneDeserializerDataProvider_StreamingAssets::ResolvedFile>
VtSceneDeserializerDataProvider_StreamingAssets::resolvePath(const std::string& sceneName) const {
  namespace fs = std::filesystem;
  std::vector<fs::path> roots;
  for (const std::string& f : extraSearchFolders()) roots.emplace_back(f);
  const size_t extra = roots.size();
  roots.push_back(fs::path(engine::Application::streamingAssetsDir()) / scenesDataStreamingAssetsSubPath);
  std::optional<ResolvedFile> last;
  for (size_t i = 0; i < roots.size(); ++i) {
    std::optional<fs::path> p = sceneFilePath(roots[i], sceneName, sceneDataFileEnding);
    if (!p) return std::nullopt;  // the name itself is refused
    std::error_code ec;
    last = ResolvedFile{p->string(), i < extra};
    // The error_code overload makes an unreachable path count as no file instead of throwing, so
    // the search moves on to the next root.
    if (fs::is_regular_file(*p, ec)) return last;
  }
  // When no root has the file, this is the content folder's path with local false. A missing file
  // therefore fails later, in the file system read, and stays distinct from a refused name.
  return last;
}

namespace {

// Level files are small; anything larger than this is not one of ours.
constexpr std::uintmax_t kMaxSceneFileBytes = 64u * 1024u * 1024u;

// The build's own read-only output is not a data folder of the file system: read it directly.
SceneBytes readLocalFile(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // The error is tested first because file_size gives no usable size on failure. A file of exactly
  // 67,108,864 bytes still passes; the limit is checked before the buffer is allocated.
  if (ec || size > kMaxSceneFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // An empty file skips the read and yields a present, empty vector. A file that shrank after it
  // was measured makes the read fall short and gives none, not a partly filled buffer.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

}  // namespace

engine::Task<SceneBytes> VtSceneDeserializerDataProvider_StreamingAssets::loadRawSceneData(std::string sceneName) {
  std::optional<ResolvedFile> file = resolvePath(sceneName);
  if (!file) {
    engine::Log::error("[VtSceneDeserializerDataProvider_StreamingAssets]: Refused scene name " +
                       Essentials::StringHelper::quoted(sceneName) +
                       " (only letters, digits, '_' and '-' in '/'-separated parts)");
    co_return std::nullopt;
  }
  if (log)
    engine::Log::info("[VtSceneDeserializerDataProvider_StreamingAssets]: Reading sceneData-file " +
                      Essentials::StringHelper::quoted(sceneName) + " from path " + Essentials::StringHelper::quoted(file->path));
  // Files in the extra folders bypass the file system layer; the flag from resolvePath decides,
  // not the path itself.
  if (file->local) {
    SceneBytes local = readLocalFile(file->path);
    if (!local) engine::Log::error("[VtSceneDeserializerDataProvider_StreamingAssets]: Could not read " + file->path);
    co_return local;
  }
  auto read = FileSystem::FileSystem::readAllBytes(file->path);
  auto response = co_await read;
  // A missing response and a response without data both become none, which the parsers report.
  if (!response || !response->data()) co_return std::nullopt;
  co_return SceneBytes(*response->data());
}

namespace {
std::string withoutDoubleSlashes(std::string path) {
  // Removes one slash per pass and searches again from the start, so longer runs collapse too:
  // "a///b" becomes "a//b", then "a/b".
  for (size_t at; (at = path.find("//")) != std::string::npos;) path.erase(at, 1);
  return path;
}
}  // namespace

engine::Task<SceneBytes> VtSceneDeserializerDataProvider_AssetBundle::loadRawSceneData(std::string sceneName) {
  const auto slash = sceneName.rfind('/');
  // "world/cave" asks the bundle for "cave". Folders are dropped, so scenes in different folders
  // need distinct last parts or they share one asset.
  const std::string asset = slash == std::string::npos ? sceneName : sceneName.substr(slash + 1);
  engine::Log::info("[VtSceneDeserializerDataProvider_AssetBundle]: Reading sceneData-file " +
                    Essentials::StringHelper::quoted(sceneName) + " from AssetBundle " +
                    Essentials::StringHelper::quoted(sceneDataAssetBundleName));
  auto load = Essentials::AssetLoader_AssetBundle::load<engine::TextAsset>(sceneDataAssetBundleName, asset);
  std::shared_ptr<engine::TextAsset> text = co_await load;
  if (!text) throw engine::IOError("No scene data " + asset + " in the bundle " + sceneDataAssetBundleName);
  // Copies the bytes, so the result does not depend on the asset staying loaded.
  co_return SceneBytes(text->bytes);
}

engine::Task<SceneBytes> VtSceneDeserializerDataProvider_Resources::loadRawSceneData(std::string sceneName) {
  // Throws where the streaming assets source would log and answer none, so callers of this source
  // must expect a failing task.
  if (!isValidSceneName(sceneName)) throw engine::ArgumentError("Refused scene name " + Essentials::StringHelper::quoted(sceneName));
  // The default sub-path already ends in "/", so joining gives "Project/SerializedScenes//cave";
  // the doubled slash has to go for the path to have a single form.
  const std::string path = withoutDoubleSlashes(resourcesSubPath + "/" + sceneName);
  if (log)
    engine::Log::info("[VtSceneDeserializerDataProvider_Resources]: Reading sceneData-file " +
                      Essentials::StringHelper::quoted(sceneName) + " from path " + Essentials::StringHelper::quoted(path));
  // The request is polled once per frame; the shared pointer in the coroutine keeps it alive
  // between frames.
  std::shared_ptr<engine::ResourceRequest> request = engine::BuiltinResources::global().loadAsync<engine::TextAsset>(path);
  while (!request->isDone()) co_await engine::nextFrame();
  auto text = request->assetAs<engine::TextAsset>();
  if (!text) throw engine::IOError("No resource " + path);
  co_return SceneBytes(text->bytes);
}

// Ignores the name and answers none, so loadSceneData and loadSceneMetaData also end with none.
engine::Task<SceneBytes> VtSceneDeserializerDataProvider_AssetDatabase::loadRawSceneData(std::string) {
  engine::Log::error(
      "[VtSceneDeserializerDataProvider_AssetDatabase] Loading data from Asset-Database is not supported outside Host-Editor!");
  co_return std::nullopt;
}

engine::Task<SceneBytes> VtSceneDeserializerDataProvider_Memory::loadRawSceneData(std::string sceneName) {
  // With delayFrames = 3 the answer comes after three frame waits; zero or a negative value skips
  // the loop.
  for (int i = 0; i < delayFrames; ++i) co_await engine::nextFrame();
  // Looked up after the wait, so a file added or replaced meanwhile is the one used. The name must
  // match its key exactly.
  auto it = files.find(sceneName);
  if (it == files.end()) {
    if (throwOnMissing) throw engine::IOError("no scene data named " + sceneName);
    co_return std::nullopt;
  }
  // Copied out of the map, so the same name can be loaded again.
  co_return SceneBytes(it->second);
}

}  // namespace Vt::Serializer
