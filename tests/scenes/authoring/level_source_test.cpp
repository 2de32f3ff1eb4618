/*
 * Compiles levels authored as JSON into scene bytes, prints such bytes back as JSON and loads them
 * as live objects, checking each direction against the others. A compiled result either goes
 * through the printer and the compiler again for a comparison of bytes, or is put into the data
 * provider's files under a name and read into objects below the deserialization root. The faulty
 * sources end at the compile result, where the message has to lead an author to the fault. Results
 * carry their own error text, so each is tested for success before its bytes or text are used.
 */
#include "scenes/authoring/level_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "scenes/scenes_types.h"
#include "scenes/templates/level_templates.h"
#include "tests/scenes/scene_test_support.h"

namespace scenetest {
namespace {

// Puts the less common forms into one level: a component placed on the child "Lid" through
// "object", a ref name given inside a nested child and used by a separate object, a null
// reference, and a field named by number whose value is raw bytes. The last has to survive
// printing without a known type to describe it.
const char* kSource = R"({
  "metadata": {"BadgeThreshold": 900, "Note": "text"},
  "objects": [
    {"template": "Props/Crate", "name": "A", "position": [1, 2.5, 0], "rotation": [0, 0, 45],
     "components": [
       {"type": "Tests.Crates.Crate", "fields": {"label": "oak", "count": 3, "weight": 0.25, "size": [2, 3], "tags": [4, 5]}},
       {"type": "Tests.Crates.Crate", "object": "Lid", "fields": {"count": -1}}
     ],
     "children": [
       {"template": "Marker", "name": "M", "position": [0, 0],
        "components": [{"type": "Tests.Markers.Marker", "ref": "Goal"}]}
     ]},
    {"template": "Pointer", "name": "P", "position": [0, 0, 0],
     "components": [{"type": "Tests.Pointer", "fields": {"target": {"ref": "Goal"}, "second": null}},
                    {"type": "Some.Unknown.Type", "fields": {"#7": {"bytes": "01020304"}}}]}
  ]
})";

class LevelSourceTest : public SceneFileTest {};

TEST_F(LevelSourceTest, ACompiledSourceReadsBackAndPrintsToTheSameFile) {
  LevelCompileResult r = compileLevelSource(kSource, "test.json");
  ASSERT_TRUE(r.ok()) << r.error;
  // Printed and compiled again: the same bytes.
  ScenePrintResult printed = printSceneFile(r.bytes);
  // The printed text need not look like the source, as layout may differ. What must agree is the
  // result of compiling it.
  ASSERT_TRUE(printed.ok()) << printed.error;
  LevelCompileResult again = compileLevelSource(printed.text, "printed.json");
  ASSERT_TRUE(again.ok()) << again.error << "\n" << printed.text;
  EXPECT_EQ(again.bytes, r.bytes) << printed.text;

  // read finds the level by the name it has in this map.
  data->files["L"] = r.bytes;
  ASSERT_TRUE(read("L")) << log().dump();
  engine::SceneObject& root = *VtSceneSerialization::getDeserializationRootObject();
  // The folder part of the template name becomes a parent object: "Props/Crate" named "A" is found
  // at "Props/A". "Pointer" has no folder, so "P" lies directly below the root.
  engine::SceneObject& a = root.transform().find("Props/A")->sceneObject();
  auto* crate = a.getComponent<Crate>();
  EXPECT_EQ(crate->label, "oak");
  EXPECT_EQ(crate->count, 3);
  // 0.25 has an exact binary form, so a comparison for equality is sound here.
  EXPECT_EQ(crate->weight, 0.25f);
  EXPECT_EQ(crate->size, (engine::Vec2{2, 3}));
  EXPECT_EQ(crate->tags, (std::vector<int32_t>{4, 5}));
  // The second Crate belongs to the child "Lid" and not to "A", whose own count stays 3.
  EXPECT_EQ(a.transform().find("Lid")->sceneObject().getComponent<Crate>()->count, -1);
  auto* marker = a.transform().find("M")->sceneObject().getComponent<Marker>();
  // The reference has to lead to the very component that was loaded, so addresses are compared and
  // not contents.
  EXPECT_EQ(root.transform().find("P")->sceneObject().getComponent<Pointer>()->target.get(), marker);
  // Metadata can be read from the bytes without loading the level. Values come back as text, so
  // the number 900 becomes "900".
  auto meta = AVtSceneDeserializerDataProvider::parseSceneMetaData(r.bytes);
  ASSERT_TRUE(meta);
  EXPECT_EQ(*meta, (MetaData{{"BadgeThreshold", "900"}, {"Note", "text"}}));
}

// Lines count from 1 and the path names the member from the root, array indexes included: the
// unknown "colour" stands on the fifth line, in component 0 of object 0. Numbers fail at two
// places. 1e999 exceeds a double and stops the parser, while 1e39 parses but exceeds the largest
// float, about 3.4e38, and is refused with its path.
TEST_F(LevelSourceTest, FaultsNameTheFileTheLineAndTheField) {
  struct Case {
    const char* what;
    std::string source;
    const char* error;
  } cases[] = {
      {"syntax", "{\n  \"objects\": [\n    {\"template\": \"Crate\",,}\n  ]\n}", "bad.json:3: "},
      {"unknown member", "{\n\"objects\": [\n{\"template\": \"Crate\", \"position\": [0, 0],\n\"components\": [{\"type\": \"Tests.Crates.Crate\",\n\"fields\": {\"colour\": 1}}]}]}",
       "bad.json:5: /objects/0/components/0/fields/colour: the type \"Tests.Crates.Crate\" has no scene member \"colour\""},
      {"wrong kind", "{\"objects\": [{\"template\": \"Crate\", \"position\": [0, 0],\n \"components\": [{\"type\": \"Tests.Crates.Crate\", \"fields\": {\"count\": 1.5}}]}]}",
       "bad.json:2: /objects/0/components/0/fields/count: expected a whole number"},
      {"no position", "{\"objects\": [\n  {\"template\": \"Crate\"}]}", "bad.json:2: /objects/0/position: every object has a position"},
      {"unknown ref", "{\"objects\": [{\"template\": \"Pointer\", \"position\": [0, 0],\n \"components\": [{\"type\": \"Tests.Pointer\", \"fields\": {\"target\": {\"ref\": \"Nobody\"}}}]}]}",
       "no component has the ref name \"Nobody\""},
      {"unknown template", "{\"objects\": [{\"template\": \"Castle\", \"position\": [0, 0]}]}", "no template named \"Castle.prefab\""},
      // Numbers beyond a double once aborted the compiler; beyond a float they became infinity.
      {"number beyond a double", "{\"objects\": [\n{\"template\": \"Crate\", \"position\": [1e999, 0]}]}",
       "bad.json:2: number overflow parsing '1e999'"},
      {"position beyond a float", "{\"objects\": [\n{\"template\": \"Crate\", \"position\": [0, 1e39]}]}",
       "bad.json:2: /objects/0/position/1: the number is out of range"},
      {"member beyond a float", "{\"objects\": [{\"template\": \"Crate\", \"position\": [0, 0],\n \"components\": [{\"type\": \"Tests.Crates.Crate\", \"fields\": {\"weight\": -4e38, \"size\": [1, 2]}}]}]}",
       "bad.json:2: /objects/0/components/0/fields/weight: the number is out of range"},
      {"vector beyond a float", "{\"objects\": [{\"template\": \"Crate\", \"position\": [0, 0],\n \"components\": [{\"type\": \"Tests.Crates.Crate\", \"fields\": {\"size\": [1, 3.5e38]}}]}]}",
       "bad.json:2: /objects/0/components/0/fields/size/1: the number is out of range"},
      {"not UTF-8", "{\"objects\": [\n{\"template\": \"Crate\", \"name\": \"\xff\", \"position\": [0, 0]}]}", "bad.json:2: "},
      {"too deep", [] {
         // Builds 70 levels of children, beyond the limit of 64. As many are closed as were
         // opened, so the text is well-formed JSON and only its depth is at fault.
         std::string deep = "{\"objects\": ";
         for (int i = 0; i < 70; ++i) deep += "[{\"template\": \"Crate\", \"position\": [0, 0], \"children\": ";
         deep += "[]";
         for (int i = 0; i < 70; ++i) deep += "}]";
         return deep + "}";
       }(), "objects nest deeper than 64 levels"},
  };
  LevelCompileOptions options;
  // The known names carry the ending that the sources leave off, so "Castle" is looked up, and
  // reported, as "Castle.prefab".
  options.knownTemplates = {"Crate.prefab", "Pointer.prefab"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelCompileResult r = compileLevelSource(c.source, "bad.json", options);
    EXPECT_FALSE(r.ok());
    // Only a part of the message is looked for, so the parser's own wording after the file and
    // line may vary.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    // A failed compile hands out no bytes, so half a level cannot be stored by mistake.
    EXPECT_TRUE(r.bytes.empty());
  }
}

// A name that is not UTF-8 in a compiled file once aborted the printer: it is refused instead.
TEST_F(LevelSourceTest, PrintingAFileWithATextThatIsNotUtf8IsRefused) {
  LevelCompileResult r = compileLevelSource(
      R"({"objects": [{"template": "Crate", "name": "ABCDEFGH", "position": [0, 0]}]})", "n.json");
  ASSERT_TRUE(r.ok()) << r.error;
  std::vector<uint8_t> bytes = r.bytes;
  const std::string name = "ABCDEFGH";
  auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end()) << "the file is stored uncompressed by default";
  // Two of the eight letters are overwritten in place. The length stays the same, so the file's
  // structure remains intact and only the text is wrong. Neither 0xff nor 0xfe can occur in UTF-8.
  at[3] = 0xff;
  at[4] = 0xfe;
  const ScenePrintResult printed = printSceneFile(bytes);
  EXPECT_FALSE(printed.ok());
  EXPECT_NE(printed.error.find("not UTF-8"), std::string::npos) << printed.error;
  // A refused print leaves no partial text behind.
  EXPECT_TRUE(printed.text.empty());
}

// The shipped levels hold actors whose templates live above this layer (the app's tests compile
// and play them); here an authored level of terrain and areas goes the whole way.
TEST_F(LevelSourceTest, AnAuthoredLevelCompilesAndLoadsIntoLevelObjects) {
  const char* text = R"({
  "metadata": {"KillableEnemies": 0, "BadgeThreshold": 500},
  "objects": [
    {"template": "Terrain/TerrainBlock", "name": "LeftBank", "position": [-9, -2, 0],
     "components": [{"type": "Vt.GameSDK.LevelTemplates.LevelBoxShape", "fields": {"size": [10, 4]}}]},
    {"template": "Anchors/Anchor", "name": "LeftAnchor", "position": [-4, 0, 0]},
    {"template": "Areas/DeathArea", "name": "Gap", "position": [0, -6, 0],
     "components": [{"type": "Vt.GameSDK.LevelTemplates.LevelBoxShape", "fields": {"size": [8, 2]}},
                    {"type": "Vt.GameSDK.LevelTemplates.LevelArea", "fields": {"kind": 1}}]},
    {"template": "LevelBudget", "name": "Budget", "position": [0, 0, 0],
     "components": [{"type": "Vt.GameSDK.LevelTemplates.LevelBudget", "fields": {"budget": 700}}]}
  ]
})";
  LevelCompileOptions options;
  // With the layer's own template names as the known ones, a misspelled or absent template fails
  // when compiling and not later when loading.
  options.knownTemplates = Vt::GameSDK::LevelTemplates::levelTemplateNames();
  LevelCompileResult r = compileLevelSource(text, "Authored.json", options);
  ASSERT_TRUE(r.ok()) << r.error;
  data->files["Authored"] = r.bytes;
  ASSERT_TRUE(read("Authored")) << log().dump();
  // "Areas" comes from the template's folder, as the source itself defines no such object.
  EXPECT_NE(VtSceneSerialization::getDeserializationRootObject()->transform().find("Areas/Gap"), nullptr);
}

}  // namespace
}  // namespace scenetest
