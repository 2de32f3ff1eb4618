// The game's audio configuration as a small text table (content/audio/audio_items.txt): the
// category tree, the items by id and their sub-items with their clips. A line that cannot be
// read is reported with file, line and column and left out; the rest loads. Clip names are
// plain relative names inside the audio folder: nothing in the table can reach a file outside.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sonbox/audio_items.h"

namespace Vt::GameSDK::Audio {

struct AudioItemTable {
  std::vector<std::unique_ptr<Sonbox::AudioCategory>> categories;
  // Mixer group of each category that names one (category name -> group name).
  std::map<std::string, std::string> groups;
  std::vector<std::string> errors;  // "file:line:column: message"
};

// Clips by table name, decoded on first use and shared by every sub-item naming them.
class ClipLibrary {
 public:
  explicit ClipLibrary(std::filesystem::path folder);
  // Null (reported in `error`) for a name that is not a plain name inside the folder.
  std::shared_ptr<engine::audio::AudioClip> clip(const std::string& name, std::string& error);
  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

 private:
  enum class EntryKind { Link, Folder, Other };
  using Listing = std::map<std::string, EntryKind, std::less<>>;
  // Whether no part of `name` below the real folder is a link; each folder is listed once.
  bool noLinkBelow(std::string_view name);
  const Listing* listing(const std::string& relativeFolder);

  std::filesystem::path folder_;
  std::filesystem::path realFolder_;  // worked out at the first clip
  std::map<std::string, std::shared_ptr<engine::audio::AudioClip>> clips_;
  std::map<std::string, std::optional<Listing>, std::less<>> listings_;
};

// Whether a clip name is a plain relative file name (letters, digits, '_', '-', '.', '/'
// between parts; no empty, "." or ".." part) ending in .wav or .ogg.
[[nodiscard]] bool isPlainClipName(std::string_view name);

AudioItemTable parseAudioItemTable(std::string_view text, const std::string& fileName, ClipLibrary& clips);
AudioItemTable loadAudioItemTable(const std::filesystem::path& file, ClipLibrary& clips);

}  // namespace Vt::GameSDK::Audio
