/*
 * Works out where compiled levels may lie and reports when the sandbox level is in none of those
 * places. Both the scene reader's search list and the check use levelFileFolders, so the message
 * names the same folders the reader is given.
 */
#include "app/content_places.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/game_scenes.h"
#include "scenes/loading/scene_data_provider.h"

namespace app {
namespace fs = std::filesystem;

std::vector<std::string> requiredContentFiles() {
  return {"input/actions.json", "Resources/Localisation/English.txt", "materials/link_materials.txt"};
}

std::vector<std::string> levelFileFolders(const std::string& executablePath, const std::string& contentDir) {
  std::vector<std::string> folders;
  auto add = [&](const fs::path& p) {
    // Normalising is textual and does not touch the disk. It lets two spellings of one folder
    // compare equal, so the first keeps its place and the second is dropped.
    std::string s = p.lexically_normal().string();
    if (std::find(folders.begin(), folders.end(), s) == folders.end()) folders.push_back(std::move(s));
  };
  if (!executablePath.empty()) add(fs::path(executablePath).parent_path() / "SerializedScenes");
  // "/opt/game/content" gives "/opt/game/SerializedScenes".
  if (!contentDir.empty()) add(fs::path(contentDir) / ".." / "SerializedScenes");
#ifdef GAME_BUILD_LEVELS_DIR
  add(fs::path(GAME_BUILD_LEVELS_DIR));
#endif
  return folders;
}

void addLevelFileFolders(const std::string& executablePath, const std::string& contentDir) {
  // Assigns the whole list, so a second call replaces the folders of the first.
  Vt::Serializer::VtSceneDeserializerDataProvider_StreamingAssets::extraSearchFolders() =
      levelFileFolders(executablePath, contentDir);
}

std::optional<std::string> missingCompiledLevels(const std::string& executablePath, const std::string& contentDir) {
  const std::vector<std::string> folders = levelFileFolders(executablePath, contentDir);
  const std::string file = std::string(kSandboxLevel) + ".bytes";
  // With an error code the check does not throw; a folder that cannot be read counts as one
  // without the file.
  std::error_code ec;
  for (const std::string& f : folders) {
    if (fs::is_regular_file(fs::path(f) / file, ec)) return std::nullopt;
  }
  std::string text = "the compiled levels are missing (no " + file + "); looked in";
  const char* sep = " ";
  for (const std::string& f : folders) {
    text += sep + f;
    sep = ", ";
  }
  return text;
}

}  // namespace app
