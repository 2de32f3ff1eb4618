// Project tag and layer names (32 layers) and layer masks built from names.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Tags {
 public:
  static constexpr const char* kUntagged = "Untagged";
  static constexpr const char* kMainCamera = "MainCamera";
  static const std::vector<std::string>& all();
  static bool exists(std::string_view tag);
  static void add(std::string tag);
  static void reset();
};

class Layers {
 public:
  static constexpr int kCount = 32;
  // -1 for unknown names.
  static int nameToLayer(std::string_view name);
  // Empty for unnamed layers.
  static std::string layerToName(int layer);
  static void setName(int layer, std::string name);
  static void reset();
};

struct LayerMask {
  std::uint32_t value = 0;
  static LayerMask getMask(std::initializer_list<std::string_view> names);
  static LayerMask all() { return {0xFFFFFFFFu}; }
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
