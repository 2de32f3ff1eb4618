/*
 * Builds scene data in memory, runs it through the reader and checks the resulting object tree,
 * component values, references, callback order and log lines. A successful read is inspected
 * through the shared deserialization root, which the next successful read replaces, so pointers
 * into the tree hold only until then. Failures are told apart by fragments of the log text, so
 * rewording a message in the reader means changing the expectation here. The last test reads no
 * file and checks only how component paths are built.
 */
#include "scenes/serialization/vt_scene_deserializer.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/transform.h"
#include "scenes/serialization/vt_scene_references.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/templates/level_shapes.h"
#include "tests/scenes/scene_test_support.h"

namespace scenetest {
namespace {

// Accepts a single name or a path with slashes, such as "Boxes/First". An absent object gives
// null, which the tests can assert on before they use the result.
engine::SceneObject* child(engine::SceneObject& parent, const std::string& name) {
  engine::Transform* t = parent.transform().find(name);
  return t ? &t->sceneObject() : nullptr;
}

// Three objects use the same template from different folders. First goes to Props/Boxes, Second to
// Props and Third directly below the root, so Props ends with two children: Boxes and Second.
TEST_F(SceneFileTest, TemplatesArePlacedUnderFoldersBelowTheRootAndStartWithTheirValues) {
  SceneData d;
  SceneDataPrefab a = prefab("Props/Boxes/Crate", "First", {1, 2, 0});
  a.rotation = ProtoBuf::HostDataTypes::float3{0, 0, 90};
  a.scale = ProtoBuf::HostDataTypes::float3{2, 2, 1};
  withComponent(a, "/Tests.Crates.Crate",
                {field(0, encode(int32_t{42})), field(1, encode(2.5f)), field(2, encode(std::string("oak"))),
                 field(3, encode(engine::Vec2{3, 4})), field(4, encode(std::vector<int32_t>{1, 2, 3}))});
  // The same type at a different path. The root's Crate must end with 42 and the Lid's with 5, so
  // records have to be matched by path and not by type alone.
  withComponent(a, "/Lid/Tests.Crates.Crate", {field(0, encode(int32_t{5}))});
  d.sceneObjects.push_back(a);
  d.sceneObjects.push_back(prefab("Props/Crate", "Second"));
  d.sceneObjects.push_back(prefab("Crate", "Third"));
  ASSERT_TRUE(readData(d)) << log().dump();

  engine::SceneObject* root = VtSceneSerialization::getDeserializationRootObject();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "DeserializationRoot");
  EXPECT_TRUE(root->activeInHierarchy());
  engine::SceneObject* props = child(*root, "Props");
  ASSERT_NE(props, nullptr);
  // "Props" has no entry of its own in the file. The reader makes it from the folder part of the
  // paths and puts this component on it.
  EXPECT_NE(props->getComponent<VtSceneSerializerRuntimeHierarchyObjectFlag>(), nullptr);
  // "Props" exists once; "Boxes" is made below it.
  EXPECT_EQ(props->transform().childCount(), 2);
  engine::SceneObject* first = child(*props, "Boxes/First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform().localPosition(), (engine::Vec3{1, 2, 0}));
  EXPECT_EQ(first->transform().localScale(), (engine::Vec3{2, 2, 1}));
  // The stored angle goes through a rotation and back to Euler angles, so it is compared within a
  // tolerance, unlike the position and scale.
  EXPECT_NEAR(first->transform().localRotation().eulerAngles().z, 90.0f, 1e-3f);
  auto* crate = first->getComponent<Crate>();
  EXPECT_EQ(crate->count, 42);
  EXPECT_EQ(crate->weight, 2.5f);
  EXPECT_EQ(crate->label, "oak");
  EXPECT_EQ(crate->size, (engine::Vec2{3, 4}));
  EXPECT_EQ(crate->tags, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(child(*first, "Lid")->getComponent<Crate>()->count, 5);
  // Without records a component keeps the template's values.
  EXPECT_EQ(child(*root, "Third")->getComponent<Crate>()->count, 7);
  // Every component started with its values already in place.
  for (const std::string& e : journal()) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. An entry ending in 7 would mean that the component was enabled before its data
    // arrived.
    if (e.rfind("enable:First:", 0) == 0) {
      EXPECT_EQ(e, "enable:First:42");
    }
  }
}

// The file yields six Crates: Outer, Inner and Next, each with its own Lid. The journal is split
// into object and scene entries, and the positions of the entries give the order of the phases.
TEST_F(SceneFileTest, ValuesGoParentFirstListenersChildrenFirstAndTheSceneNotificationAfterActivation) {
  SceneData d;
  SceneDataPrefab outer = prefab("Crate", "Outer");
  outer.childPrefabs.push_back(prefab("Crate", "Inner"));
  d.sceneObjects.push_back(outer);
  d.sceneObjects.push_back(prefab("Crate", "Next"));
  ASSERT_TRUE(readData(d));
  std::vector<std::string> objects, scenes;
  // The two "first" positions start one past the last entry, so std::min can lower them. If
  // nothing was enabled, firstEnable stays at the journal's size and the comparison with
  // firstScene fails.
  size_t firstEnable = journal().size(), lastObject = 0, firstScene = journal().size();
  for (size_t i = 0; i < journal().size(); ++i) {
    const std::string& e = journal()[i];
    // The 7 skips "object:" and the 6 below skips "scene:", leaving the object's name. As i only
    // grows, lastObject ends at the last match.
    if (e.rfind("object:", 0) == 0) objects.push_back(e.substr(7)), lastObject = i;
    if (e.rfind("scene:", 0) == 0) scenes.push_back(e.substr(6)), firstScene = std::min(firstScene, i);
    if (e.rfind("enable:", 0) == 0) firstEnable = std::min(firstEnable, i);
  }
  // A nested instance before its parent; within an instance, its own listeners in engine order.
  EXPECT_EQ(objects, (std::vector<std::string>{"Inner", "Lid", "Outer", "Lid", "Next", "Lid"}));
  // The object callbacks all run before the first component is enabled, so a listener there can
  // still change values that onEnable will see.
  EXPECT_LT(lastObject, firstEnable);
  EXPECT_LT(firstEnable, firstScene);
  // Three instances with two Crates each; the order among the scene callbacks is left open.
  EXPECT_EQ(scenes.size(), 6u);
}

// Covers the ways a stored id can end: found, claimed twice, unknown, -1, and without a record.
// All five objects are in one file, because ids are looked up across the scene and not within one
// object.
TEST_F(SceneFileTest, ReferencesResolveByRefIdAndMissingOnesClearOrKeepTheTemplateValue) {
  SceneData d;
  SceneDataPrefab m1 = prefab("Marker", "M1");
  withComponent(m1, "/Tests.Markers.Marker", {field(99, encode(int32_t{3}))});
  SceneDataPrefab m2 = prefab("Marker", "M2");
  withComponent(m2, "/Tests.Markers.Marker", {field(99, encode(int32_t{3}))});  // same id: the later wins
  SceneDataPrefab u = prefab("Unlisted", "U");
  // Unlisted has no registered members, so its record names the component and carries no fields.
  withComponent(u, "/Tests.Unlisted", {});
  SceneDataPrefab p1 = prefab("Pointer", "P1");
  withComponent(p1, "/Tests.Pointer", {field(0, encode(int32_t{3}))});  // "second" has no record: cleared
  SceneDataPrefab p2 = prefab("Pointer", "P2");
  // The 77 belongs to no marker and must be logged with the pointer's name and type; -1 must also
  // end as null.
  withComponent(p2, "/Tests.Pointer", {field(0, encode(int32_t{77})), field(1, encode(int32_t{-1}))});
  // This is the order in the file. M2 has to follow M1 for the claim that the later one wins to
  // mean anything.
  for (auto* p : {&m1, &m2, &u, &p1, &p2}) d.sceneObjects.push_back(*p);
  ASSERT_TRUE(readData(d));
  engine::SceneObject& root = *VtSceneSerialization::getDeserializationRootObject();
  auto* marker2 = child(root, "M2")->getComponent<Marker>();
  auto* pointer1 = child(root, "P1")->getComponent<Pointer>();
  auto* pointer2 = child(root, "P2")->getComponent<Pointer>();
  // Compares addresses, because M1 and M2 carry the same id and comparing ids could not tell which
  // was picked.
  EXPECT_EQ(pointer1->target.get(), marker2);
  EXPECT_EQ(pointer1->second.get(), nullptr);
  EXPECT_EQ(pointer2->target.get(), nullptr);
  EXPECT_EQ(pointer2->second.get(), nullptr);
  EXPECT_LOGGED(log(), "Referenced Component of Type \"Tests.Markers.Marker\" with RefID \"77\" not found. "
                       "Reference will be null on Component P2 (Tests.Pointer)");
  EXPECT_LOGGED(log(), "Property \"RefID\" on Component \"U\" must have \"SerializeDataWithSceneAttribute\". "
                       "References to this Component will be null!");
  // M1 and M2 share the entry for id 3 and U adds none, so one entry is left.
  EXPECT_EQ(VtSceneReferences::count(), 1u);
}

// The stored path names a type that is not registered. Its last part, "Crate", equals the short
// name of Tests.NewPlace.Crate, so the record is used and count goes from 0 to 9. The member is
// still found by its number, 0.
TEST_F(SceneFileTest, ARecordOfAMovedTypeIsUsedThroughTheShortNameWithAWarning) {
  SceneData d;
  SceneDataPrefab p = prefab("MovedCrate", "Moved");
  withComponent(p, "/Tests.OldPlace.Crate", {field(0, encode(int32_t{9}))});
  d.sceneObjects.push_back(p);
  ASSERT_TRUE(readData(d));
  EXPECT_EQ(child(*VtSceneSerialization::getDeserializationRootObject(), "Moved")->getComponent<MovedCrate>()->count, 9);
  EXPECT_LOGGED(log(), "[VtSceneDeserializer] Data for component Tests.NewPlace.Crate was not found in serializedComponents "
                       "but there was data for componenent Crate which is in another namespace (/Tests.OldPlace.Crate).");
}

TEST_F(SceneFileTest, DataNoComponentOfTheTemplateTakesIsNamedInTheLogAndTheRestStillReads) {
  // One object with data for a child its template lacks and for a type it does not carry,
  // between two objects that read as usual.
  SceneData d;
  SceneDataPrefab first = prefab("Props/Crate", "First");
  withComponent(first, "/Tests.Crates.Crate", {field(0, encode(int32_t{11}))});
  SceneDataPrefab odd = prefab("Props/Crate", "Odd");
  // The type is known here but the template has no child "Hinge"; in the next record the type
  // itself is unknown. Both must be reported and skipped without failing the read.
  withComponent(odd, "/Hinge/Tests.Crates.Crate", {field(0, encode(int32_t{5}))});
  withComponent(odd, "/Tests.Nowhere.Lamp", {field(0, encode(int32_t{1}))});
  // The usable record comes after the two that match nothing, so a 12 shows that skipping them
  // does not end the work on this object.
  withComponent(odd, "/Tests.Crates.Crate", {field(0, encode(int32_t{12}))});
  SceneDataPrefab last = prefab("Props/Crate", "Last");
  withComponent(last, "/Tests.Crates.Crate", {field(0, encode(int32_t{13}))});
  d.sceneObjects = {first, odd, last};
  ASSERT_TRUE(readData(d)) << log().dump();
  engine::SceneObject* props = child(*VtSceneSerialization::getDeserializationRootObject(), "Props");
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(child(*props, "First")->getComponent<Crate>()->count, 11);
  EXPECT_EQ(child(*props, "Odd")->getComponent<Crate>()->count, 12);
  EXPECT_EQ(child(*props, "Last")->getComponent<Crate>()->count, 13);
  EXPECT_LOGGED(log(), "[VtSceneDeserializer] the object \"Odd\" (Props/Crate) has data for the component "
                       "\"/Hinge/Tests.Crates.Crate\", which its template does not have; that data is left out");
  EXPECT_LOGGED(log(), "the object \"Odd\" (Props/Crate) has data for the component \"/Tests.Nowhere.Lamp\"");
}

// An empty scene is a valid file and counts as a successful read, in contrast to bytes that cannot
// be parsed.
TEST_F(SceneFileTest, AnEmptyFileReplacesThePreviousLevelWithAnEmptyRoot) {
  SceneData one;
  one.sceneObjects.push_back(prefab("Crate", "Old"));
  ASSERT_TRUE(readData(one));
  // Held in a Ref because the next read destroys this object. The Ref then tests false, while a
  // raw pointer could not be asked.
  engine::Ref<engine::SceneObject> oldRoot(VtSceneSerialization::getDeserializationRootObject());
  ASSERT_TRUE(readData(SceneData{}, "Empty"));
  EXPECT_FALSE(oldRoot);
  engine::SceneObject* root = VtSceneSerialization::getDeserializationRootObject();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->transform().childCount(), 0);
  EXPECT_TRUE(root->activeInHierarchy());
}

// Most cases copy one good scene and spoil a single value, so a refusal can be traced to that
// value. read checks for each file that exactly one action ran, and false means it was the error
// action.
TEST_F(SceneFileTest, BadFilesFailTheReadWithALogLineAndCallOnlyTheErrorAction) {
  SceneData good;
  good.sceneObjects.push_back(prefab("Crate", "A"));
  const std::vector<uint8_t> bytes = fileBytes(good);
  SceneData noScale = good;
  // Removes the value altogether. A scale that is present but zero is a separate case with a
  // different message.
  noScale.sceneObjects[0].scale.reset();
  SceneData unknown;
  unknown.sceneObjects.push_back(prefab("Nowhere/Ghost", "G"));
  SceneData notFinite = good;
  notFinite.sceneObjects[0].position->x = std::numeric_limits<float>::quiet_NaN();
  SceneData farAway = good;
  // This number is finite, so a check for NaN and infinity alone would let it through; the size
  // has to be limited too.
  farAway.sceneObjects[0].scale->y = 3.0e30f;
  SceneData badValue = good;
  // Number 2 is label, a string, and these four bytes stand where an encoded string belongs. The
  // expected text for this case is only the head of the error line.
  withComponent(badValue.sceneObjects[0], "/Tests.Crates.Crate", {field(2, {0xff, 0xff, 0xff, 0x7f})});
  // Degenerate values once reached the physics engine's assertions and aborted the game.
  SceneData tinyScale = good;
  // Below the smallest normal float, about 1.18e-38, yet not equal to zero. Comparing with zero
  // would miss it, although the log prints it as 0.000000.
  tinyScale.sceneObjects[0].scale->x = 1.47e-39f;
  SceneData flatScale = good;
  // One flat axis is enough for refusal, even with the other two at 1.
  flatScale.sceneObjects[0].scale->y = 0.0f;
  SceneData infiniteRotation = good;
  infiniteRotation.sceneObjects[0].rotation->z = std::numeric_limits<float>::infinity();
  SceneData nanNumber = good;
  withComponent(nanNumber.sceneObjects[0], "/Tests.Crates.Crate",
                {field(1, encode(std::numeric_limits<float>::quiet_NaN()))});
  SceneData hugeNumber = good;
  // Still below the largest float, about 3.4e38, so this is refused for its size and not as
  // infinity. The expected text stops after the first digit and leaves the rest of the printed
  // number open.
  withComponent(hugeNumber.sceneObjects[0], "/Tests.Crates.Crate", {field(1, encode(3.0e38f))});
  SceneData infiniteVector = good;
  // Only the second component is infinite, so a check of the first one alone would pass this file.
  withComponent(infiniteVector.sceneObjects[0], "/Tests.Crates.Crate",
                {field(3, encode(engine::Vec2{1.0f, -std::numeric_limits<float>::infinity()}))});
  // Each case pairs the bytes with a fragment of the log line it must cause. Some fragments leave
  // out the head of the message or stop early, as after "(nan, ", to pin only the part that tells
  // the case apart.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* logged;
  } cases[] = {
      {"truncated", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)),
       "[SceneDataStorage] Deserializing scene data failed!"},
      {"garbage", {0x01, 0x02, 0x03, 0x04, 0x05}, "[SceneDataStorage] Deserializing scene data failed!"},
      {"no scale", fileBytes(noScale), "[VtSceneDeserializer] Error loading scene Bad: the object \"A\" (Crate) has no scale"},
      {"NaN position", fileBytes(notFinite), "the object \"A\" (Crate) has an invalid position (nan, "},
      {"huge scale", fileBytes(farAway), "the object \"A\" (Crate) has an invalid scale"},
      {"tiny scale", fileBytes(tinyScale), "the object \"A\" (Crate) has a degenerate scale (0.000000, 1.000000, 1.000000)"},
      {"flat scale", fileBytes(flatScale), "the object \"A\" (Crate) has a degenerate scale (1.000000, 0.000000, 1.000000)"},
      {"infinite rotation", fileBytes(infiniteRotation), "the object \"A\" (Crate) has an invalid rotation"},
      {"NaN member", fileBytes(nanNumber), "Error loading scene Bad: the member \"weight\" of A (Tests.Crates.Crate) holds the number nan"},
      {"huge member", fileBytes(hugeNumber), "the member \"weight\" of A (Tests.Crates.Crate) holds the number 3"},
      {"infinite vector member", fileBytes(infiniteVector), "the member \"size\" of A (Tests.Crates.Crate) holds the number -inf"},
      {"unknown template", fileBytes(unknown), "No object template named \"Ghost.prefab\""},
      {"huge string count", fileBytes(badValue), "[VtSceneDeserializer] Error loading scene Bad:"},
  };
  // The cases all use the file name "Bad", which is why the expected messages speak of scene Bad.
  // The trace adds the case's label to a failure, since the line number would be the same for
  // each.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data->files["Bad"] = c.file;
    EXPECT_FALSE(read("Bad"));
    EXPECT_LOGGED(log(), c.logged);
  }
  // A missing file fails the same way.
  EXPECT_FALSE(read("Missing"));
  // The storage reports absent bytes with its own message, different from the one for truncated or
  // garbage files.
  EXPECT_LOGGED(log(), "[SceneDataStorage] Error parsing scene data -> bytes null");
}

// Non-finite and huge numbers refuse the whole file when it is read (see above); finite sizes the
// physics cannot take fall back to the shape's default.
TEST_F(SceneFileTest, ALevelShapeRefusesSizesThePhysicsCannotTake) {
  // The three sizes have a zero width, a negative width and a height of 500000. The read must
  // succeed for each, as it is the shape and not the reader that rejects them.
  for (engine::Vec2 bad : {engine::Vec2{0, 2}, engine::Vec2{-1, 1}, engine::Vec2{1, 5.0e5f}}) {
    SceneData d;
    SceneDataPrefab p = prefab("TerrainBlock", "Block");
    withComponent(p, "/Vt.GameSDK.LevelTemplates.LevelBoxShape", {field(0, encode(bad))});
    d.sceneObjects.push_back(p);
    ASSERT_TRUE(readData(d)) << log().dump();
    auto* shape = VtSceneSerialization::getDeserializationRootObject()
                      ->transform().find("Block")->sceneObject().getComponent<Vt::GameSDK::LevelTemplates::LevelBoxShape>();
    EXPECT_EQ(shape->size, (engine::Vec2{1, 1}));
  }
  EXPECT_LOGGED(log(), "[LevelBoxShape] Invalid size on Block; using 1 x 1");
}

// Builds the chain Instance, Body, Arm by hand, as paths depend only on the object tree and the
// component's type.
TEST_F(SceneFileTest, ComponentPathsAndPostfixes) {
  auto& root = engine::SceneObject::create("Instance");
  auto& body = engine::SceneObject::create("Body", &root.transform());
  auto& arm = engine::SceneObject::create("Arm", &body.transform());
  auto& c = arm.addComponent<Crate>();
  // The path of the root to itself is "/" and not empty, and other paths also end in a slash. The
  // type name can therefore be appended directly, which gives the form that the records in a file
  // use.
  EXPECT_EQ(VtSceneSerialization::getRelativePathFromOutermostPrefabRoot(root, root), "/");
  EXPECT_EQ(VtSceneSerialization::getRelativePathFromOutermostPrefabRoot(arm, root), "/Body/Arm/");
  EXPECT_EQ(VtSceneSerialization::componentPath(c, root), "/Body/Arm/Tests.Crates.Crate");
  // With a single Crate on the object the postfix is empty, so the component path ends with the
  // type name.
  EXPECT_EQ(VtSceneSerialization::getPostFixValue(c), "");
}

}  // namespace
}  // namespace scenetest
