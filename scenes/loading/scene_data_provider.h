// Sources of level scene files: bytes by scene name, decoded into the scene model and its
// header metadata. Which source a build uses is configuration.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "persistence/models/saved_models.h"

namespace Vt::Serializer {

using SceneBytes = std::optional<std::vector<uint8_t>>;

class AVtSceneDeserializerDataProvider {
 public:
  static inline bool debugLog = false;
  static constexpr const char* sceneDataFileEnding = "bytes";

  virtual ~AVtSceneDeserializerDataProvider() = default;
  // The configured location, for display.
  virtual std::string pathMeta() const = 0;
  virtual void initialize() {}
  virtual void deInitialize() {}
  // None when the file is missing or unreadable.
  virtual engine::Task<SceneBytes> loadRawSceneData(std::string sceneName) = 0;

  // None when the bytes were missing or undecodable.
  engine::Task<std::optional<SceneData>> loadSceneData(std::string sceneName);
  // The whole file is fetched; only the header is decoded. None when it is unreadable.
  engine::Task<std::optional<MetaData>> loadSceneMetaData(std::string sceneName);

  static std::pair<std::optional<SceneData>, std::optional<MetaData>> parseRawSceneData(const SceneBytes& bytes);
  static std::optional<MetaData> parseSceneMetaData(const SceneBytes& bytes);
};

// Files "<folder>/<sceneName>.bytes" read through the file system; the first folder of the
// search list that has the file wins (the build's own output first, then the content folder).
class VtSceneDeserializerDataProvider_StreamingAssets : public AVtSceneDeserializerDataProvider {
 public:
  bool log = false;
  std::string scenesDataStreamingAssetsSubPath = "Project/SerializedScenes/";

  // Folders looked at before the content folder's sub-path (the game adds the one next to
  // its executable).
  static std::vector<std::string>& extraSearchFolders();

  std::string pathMeta() const override { return scenesDataStreamingAssetsSubPath; }
  engine::Task<SceneBytes> loadRawSceneData(std::string sceneName) override;
  struct ResolvedFile {
    std::string path;
    bool local = false;  // in one of the extra folders (read directly, not a data folder)
  };
  // Where the file would be read from, or none for a refused name.
  std::optional<ResolvedFile> resolvePath(const std::string& sceneName) const;
};

// Text assets of an asset bundle, named by the part of the scene name after its last "/".
class VtSceneDeserializerDataProvider_AssetBundle : public AVtSceneDeserializerDataProvider {
 public:
  std::string sceneDataAssetBundleName = "serializedscenesdata";
  std::string pathMeta() const override { return sceneDataAssetBundleName; }
  // A missing asset fails with an exception (which fails the read).
  engine::Task<SceneBytes> loadRawSceneData(std::string sceneName) override;
};

// The game's built-in resources: "<sub-path>/<sceneName>" without a file ending.
class VtSceneDeserializerDataProvider_Resources : public AVtSceneDeserializerDataProvider {
 public:
  bool log = true;
  std::string resourcesSubPath = "Project/SerializedScenes/";
  std::string pathMeta() const override { return resourcesSubPath; }
  // A missing resource fails with an exception (which fails the read).
  engine::Task<SceneBytes> loadRawSceneData(std::string sceneName) override;
};

// The authoring tools' source; the game has no asset database and answers none.
class VtSceneDeserializerDataProvider_AssetDatabase : public AVtSceneDeserializerDataProvider {
 public:
  bool log = true;
  std::string scenesDataAssetPath = "/StreamingAssets/Project/SerializedScenes/";
  std::string pathMeta() const override { return scenesDataAssetPath; }
  engine::Task<SceneBytes> loadRawSceneData(std::string sceneName) override;
};

// Files held in memory by name (tests, tools, generated levels).
class VtSceneDeserializerDataProvider_Memory : public AVtSceneDeserializerDataProvider {
 public:
  std::map<std::string, std::vector<uint8_t>> files;
  // Frames to wait before answering (0: at once).
  int delayFrames = 0;
  bool throwOnMissing = false;

  std::string pathMeta() const override { return "memory"; }
  engine::Task<SceneBytes> loadRawSceneData(std::string sceneName) override;
};

}  // namespace Vt::Serializer
