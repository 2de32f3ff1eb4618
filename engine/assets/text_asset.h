// Raw file content loaded as an asset: level tables, instruction scripts, localisation
// tables, binary scene data.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Base of everything the resource and bundle loaders hand out; loaders of other
// libraries (object templates, textures) derive their asset types from it.
class Asset {
 public:
  Asset() = default;
  explicit Asset(std::string assetName) : name(std::move(assetName)) {}
  virtual ~Asset() = default;
  std::string name;
};

class TextAsset : public Asset {
 public:
  TextAsset() = default;
  TextAsset(std::string assetName, std::vector<std::uint8_t> content)
      : Asset(std::move(assetName)), bytes(std::move(content)) {}
  TextAsset(std::string assetName, std::string_view content)
      : Asset(std::move(assetName)), bytes(content.begin(), content.end()) {}

  // The bytes as UTF-8 text, without a leading byte-order mark.
  std::string text() const {
    std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    return std::string(s);
  }

  std::vector<std::uint8_t> bytes;
};

}  // namespace engine
