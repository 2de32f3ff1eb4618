// Level authoring: readable JSON level sources compiled into level scene files, and any scene
// file printed back in the same form (so a round trip can be checked). Used by the tools.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vt::Serializer {

struct LevelCompileResult {
  std::vector<uint8_t> bytes;
  // Empty on success; otherwise "<file>:<line>: <field>: <what>".
  std::string error;
  bool ok() const { return error.empty(); }
};

struct LevelCompileOptions {
  // Templates a source may name ("<name>.prefab"); empty accepts any name.
  std::vector<std::string> knownTemplates;
  bool compress = false;
};

// Source format:
// {"metadata": {"BadgeThreshold": 900},
//  "objects": [{"template": "Terrain/TerrainBlock", "name": "LeftBank", "position": [x, y, z],
//               "rotation": [x, y, z], "scale": [x, y, z],
//               "components": [{"type": "Full.Type.Name", "object": "Child/Path", "ref": "Name",
//                               "fields": {"member": value}}],
//               "children": [...]}]}
// Values by member kind: bool, integer, number, string, [x, y], [integers], {"ref": "Name"} or
// null for references, {"bytes": "hex"} for records.
LevelCompileResult compileLevelSource(const std::string& text, const std::string& fileName,
                                      const LevelCompileOptions& options = {});

struct ScenePrintResult {
  std::string text;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Any scene file as source text; members of unregistered types print as {"#<id>": {"bytes": ...}}.
ScenePrintResult printSceneFile(const std::vector<uint8_t>& bytes);

}  // namespace Vt::Serializer
