/*
 * Two checks that work on engine-wide static state. The first adds the stack trace component to an
 * inactive object, fills in a mode for each log kind and shows that the modes reach the log once
 * the object is activated, even though the component is disabled. The second passes media paths to
 * the Android helper and reads back what the bridge was asked to scan, with the bridge available
 * and then not available. That one runs without a scene and resets the bridge before, between and
 * after its two halves.
 */
#include "core/logging/set_stack_trace_log_type.h"

#include <gtest/gtest.h>

#include "core/app/android_helper.h"
#include "core/core_types.h"
#include "engine/core/scene_object.h"
#include "engine/platform/android_bridge.h"
#include "engine/testing/engine_test.h"

namespace {

using engine::Log;
using engine::LogType;
using engine::StackTraceLogType;

class StackTraceModeTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerCoreTypes(app().types());
    startEmpty();
  }
};

TEST_F(StackTraceModeTest, CreationSetsEveryKindsModeAndDisabledComponentsCountToo) {
  auto& o = engine::SceneObject::create("Modes");
  o.setActive(false);
  auto& c = o.addComponent<Vt::Essentials::SetStackTraceLogType>();
  c.error = StackTraceLogType::Full;
  c.assert_ = StackTraceLogType::None;
  c.warning = StackTraceLogType::ScriptOnly;
  c.log = StackTraceLogType::None;
  c.exception = StackTraceLogType::Full;
  c.setEnabled(false);  // the modes are set when the component is created, enabled or not
  // Error was set to Full above, yet the log still reports ScriptOnly: filling in the fields
  // changes nothing until the object becomes active.
  EXPECT_EQ(Log::stackTraceLogType(LogType::Error), StackTraceLogType::ScriptOnly);
  o.setActive(true);
  EXPECT_EQ(Log::stackTraceLogType(LogType::Error), StackTraceLogType::Full);
  EXPECT_EQ(Log::stackTraceLogType(LogType::Assert), StackTraceLogType::None);
  EXPECT_EQ(Log::stackTraceLogType(LogType::Warning), StackTraceLogType::ScriptOnly);
  EXPECT_EQ(Log::stackTraceLogType(LogType::Log), StackTraceLogType::None);
  EXPECT_EQ(Log::stackTraceLogType(LogType::Exception), StackTraceLogType::Full);
}

TEST(AndroidMakeVisible, FileUrisBecomeLocalPathsAndNothingIsAskedWithoutTheBridge) {
  engine::AndroidBridge::reset();
  engine::AndroidBridge::setAvailable(true);
  Vt::Essentials::AndroidHelper::makeVisible({"file:///sdcard/Pictures/a.png", "/sdcard/b.jpg"});
  EXPECT_EQ(engine::AndroidBridge::scannedMediaFiles(),
            (std::vector<std::string>{"/sdcard/Pictures/a.png", "/sdcard/b.jpg"}));
  engine::AndroidBridge::reset();
  engine::AndroidBridge::setAvailable(false);
  Vt::Essentials::AndroidHelper::makeVisible({"file:///sdcard/c.png"});
  EXPECT_TRUE(engine::AndroidBridge::scannedMediaFiles().empty());
  engine::AndroidBridge::reset();
}

}  // namespace
