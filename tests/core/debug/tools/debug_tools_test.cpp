// The small debug components: memory read-out, collider points and the rigid-body logger.
#include <gtest/gtest.h>

#include "core/debug/tools/cheat_log_collider_info.h"
#include "core/debug/tools/debug_log_rb_rotation.h"
#include "core/debug/tools/system_info_in_cheat_gui.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/platform/system_info.h"
#include "engine/testing/engine_test.h"

namespace {

using namespace Vt::Essentials;

// Checks three debug components through the text they produce: the memory figures, the points of a
// collider and the log line of a rigid body. Formatting takes a plain struct of numbers, so this
// case runs without an engine, while the cases below share a fixture that starts an empty scene.
// Division drops the remainder: 2'047 bytes give 1 KB, and 1'023 bytes give 0 KB.
TEST(SystemInfoInCheatGUIText, FiveLinesOfWholeUnits) {
  SystemInfoInCheatGUI::Figures f;
  f.systemMemory = 8LL * 1'048'576 + 1'048'575;  // rounds towards zero
  f.heapAllocated = 2'047;
  f.videoMemory = 3LL * 1'048'576;
  f.hostReserved = 10'240;
  f.hostAllocated = 1'023;
  EXPECT_EQ(SystemInfoInCheatGUI::format(f),
            "RAM: 8 MB\nmalloc: 1 KB\nVideoMem: 3 MB\nHostTotal: 10 KB\nHostAlloc: 0 KB");
}

class DebugToolsTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
  }
};

TEST_F(DebugToolsTest, MemoryReadOutReportsTheDeviceMemory) {
  auto& info = engine::SceneObject::create("info").addComponent<SystemInfoInCheatGUI>();
  // The device size is set in megabytes, unlike the byte counts in Figures, so 4096 has to come
  // back as 4096 MB.
  engine::SystemInfo::current().systemMemorySize = 4096;
  const std::string text = info.MemoryInfoText();
  EXPECT_EQ(text.rfind("RAM: 4096 MB\n", 0), 0u) << text;
  // Only the first line has a value fixed by the test, so the rest is checked by shape: four
  // breaks separate five lines, with none after the last.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
}

TEST_F(DebugToolsTest, ColliderPointsListThePathOrSayNull) {
  auto& o = engine::SceneObject::create("coll");
  auto& info = o.addComponent<CheatLogColliderInfo>();
  // The name before null is that of the object, which tells the reader whose collider is unset.
  EXPECT_EQ(info.ColliderPoints(), "coll null");
  auto& poly = o.addComponent<engine::PolygonCollider2D>();
  poly.setPoints({{0, 0}, {1, 0}, {0, 2}});
  info.collider = &poly;
  const std::string expected = engine::Vec2(0, 0).toString() + "\n" + engine::Vec2(1, 0).toString() + "\n" +
                               engine::Vec2(0, 2).toString();
  EXPECT_EQ(info.ColliderPoints(), expected);
}

TEST_F(DebugToolsTest, RigidBodyLoggerFindsTheOwnBodyOrStaysSilent) {
  auto& silent = engine::SceneObject::create("silent");
  silent.addComponent<DebugLogRbRotation>();
  // The object has no body, so these frames must pass without a rotation line.
  step(2);
  EXPECT_NOT_LOGGED(log(), " rot: ");

  auto& o = engine::SceneObject::create("body");
  auto& body = o.addComponent<engine::RigidBody2D>();
  body.setPosition({1, 2});
  body.setRotation(30);
  o.addComponent<DebugLogRbRotation>();
  step(1);
  const std::string line = engine::Vec2(1, 2).toString() + " rot: 30";
  EXPECT_LOGGED(log(), line);
}

}  // namespace
