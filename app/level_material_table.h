// The level's link materials as a small text table (content/materials/link_materials.txt):
// one row per material with its price, reach, mass, stiffness and break forces. A table that
// cannot be used is logged with file and line, and the built-in rows are used instead.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class LinkMaterialKind { Deck, Cable };
// How a material is drawn: boards, a steel girder or a thin line.
enum class LinkMaterialLook { Planks, Girder, Line };

struct LinkMaterialRow {
  std::int32_t id = 0;
  std::string name;
  LinkMaterialKind kind = LinkMaterialKind::Deck;
  std::int32_t cost = 0;
  float reach = 0.0f;
  float massPerLength = 0.0f;
  float stretch = 0.0f;
  float compress = 0.0f;
  float breakStretch = 0.0f;
  float breakCompress = 0.0f;
  float damping = 0.0f;
  // Optional last field: the drawn colour as six hex digits ("8c99ad"); none keeps the kind's look.
  std::optional<std::array<float, 3>> color;
  // Optional after the colour: "planks", "girder" or "line"; a deck draws as planks, a cable as a line.
  LinkMaterialLook look = LinkMaterialLook::Planks;
};

// Wood, steel and cable, as shipped.
[[nodiscard]] const std::vector<LinkMaterialRow>& builtInLinkMaterials();
// The rows of `text`, or none with every problem in `errors` as "file:line: message".
[[nodiscard]] std::optional<std::vector<LinkMaterialRow>> parseLinkMaterials(const std::string& text,
                                                                           const std::string& fileName,
                                                                           std::vector<std::string>& errors);
// The table at `path`; the built-in rows (each problem logged) when it is missing or malformed.
[[nodiscard]] std::vector<LinkMaterialRow> loadLinkMaterials(const std::string& path);
// "<data>/materials/link_materials.txt".
[[nodiscard]] std::string linkMaterialTablePath();

}  // namespace app
