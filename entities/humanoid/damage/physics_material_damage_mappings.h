// How much a collision hurts by what was hit: per physics material (by name) a list of layer
// entries, each giving damage = constantDamage + damageFactor * impulse damage. Read from a
// CSV table in the game's resources; faulty lines are logged with file and line and skipped.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/tags_layers.h"
#include "engine/physics2d/physics_types.h"

namespace Morn::Entities::Humanoid {

struct PhysicsMaterialDamageLayer {
  engine::LayerMask layerMask{};
  float constantDamage = 0.0f;
  float damageFactor = 1.0f;
};

struct PhysicsMaterialDamageMapping {
  // Empty: the mapping of no material.
  std::string physicsMaterial;
  std::vector<PhysicsMaterialDamageLayer> layers;
};

class PhysicsMaterialDamageMappings {
 public:
  static constexpr std::string_view resourcePath = "Damage/PhysicsMaterialDamageMappings";

  std::vector<PhysicsMaterialDamageMapping> mappings;

  // The mapping of the material; the empty mapping for none or an unmapped one. The lookup is
  // built on first use and never rebuilt; a material named twice keeps its first mapping.
  [[nodiscard]] const PhysicsMaterialDamageMapping& getDamageMapping(const engine::PhysicsMaterial2D* material) const;
  // (constantDamage, damageFactor) of the first entry whose mask holds the layer; (0, 1) without.
  [[nodiscard]] static std::pair<float, float> entryFor(const PhysicsMaterialDamageMapping& mapping, int layer);

  // Columns "Material", "Layers" (layer numbers joined by '|', or "All"), "ConstantDamage",
  // "DamageFactor"; one line per entry, entries of a material in line order.
  [[nodiscard]] static PhysicsMaterialDamageMappings parse(std::string_view fileName, std::string_view text,
                                                           std::vector<std::string>* problems = nullptr);
  // The table shipped with the game; an empty table (every collision at factor 1) when missing.
  [[nodiscard]] static PhysicsMaterialDamageMappings loadBuiltin();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  mutable std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> lookUpTable_;
  mutable bool built_ = false;
};

}  // namespace Morn::Entities::Humanoid
