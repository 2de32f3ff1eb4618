// The finger's cursor: 0.7 cm above the finger by the screen's dots per centimetre, while a
// link is dragged out with a finger; under the pointer with a mouse (also while the pointer type
// still reads TOUCH for it) and while nothing is dragged.
#include "vidade/input/cursor_position_manipulator_y_offset_touch.h"

#include <gtest/gtest.h>

#include "engine/input/input_devices.h"
#include "engine/loop/application.h"
#include "engine/platform/screen.h"
#include "input/input_types.h"
#include "input/pointer/pointer_type_manager.h"
#include "tests/vidade/support/vidade_test.h"
#include "vidade/builder/vidade_builder.h"

namespace vidadetest {
namespace {

using PointerType = Vt::GameSDK::PlayerInput::PointerTypeManager::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;
using Vt::VavaveReriRIZ::Cursor::CursorPositionManipulator_YOffsetTouch;

// Checks when the finger's cursor is lifted and by how many pixels. Active() decides from the
// pointer type, the touches and the builder's state, while Perform() works out the lifted position
// from the platform, the screen width and the density. Perform() gives its result without asking
// Active(), so the distance can be tested with no drag going on. Platform and screen values are
// global, so SetUp saves them and TearDown puts them back.
class YOffsetTouchTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    // The types have to be known to the application before components of them are added below.
    Vt::GameSDK::PlayerInput::registerInputTypes(app().types());
    app().types().add<CursorPositionManipulator_YOffsetTouch>();
    makeBridgeLevel(10000);
    auto& o = engine::SceneObject::create("BuildInput");
    // All three components are added before the object is switched on, so each finds the others
    // there when it is enabled.
    o.setActive(false);
    pointers = &o.addComponent<PointerTypeManager>();
    builder = &o.addComponent<V::VidadeBuilder>();
    lift = &o.addComponent<CursorPositionManipulator_YOffsetTouch>();
    o.setActive(true);
    step(2);
    // This is the joint the drags start from.
    anchor({0, 0});
    platform_ = engine::Application::platform();
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    dpi_ = engine::Screen::dpi();
  }
  void TearDown() override {
    // Put back before the base class tears down, so that the changed platform and screen do not
    // reach later tests.
    engine::Application::setPlatform(platform_);
    engine::Screen::setDpi(dpi_);
    engine::Screen::setSize(width_, height_);
    VidadeTest::TearDown();
  }
  PointerTypeManager* pointers = nullptr;
  V::VidadeBuilder* builder = nullptr;
  CursorPositionManipulator_YOffsetTouch* lift = nullptr;

 private:
  engine::RuntimePlatform platform_{};
  int width_ = 0, height_ = 0;
  float dpi_ = 0;
};

TEST_F(YOffsetTouchTest, TheLiftIsSevenMillimetresOnTheGlassAtEveryDensity) {
  struct Case {
    engine::RuntimePlatform platform;
    int width;
    float dpi;
    float liftPixels;
  };
  // Phones take the reported density; 0 means unknown and falls back to 320 dpi scaled by
  // width; desktops assume 175 dpi at 1920 pixels whatever they report.
  const Case cases[] = {
      {engine::RuntimePlatform::Android, 1080, 160, 160 / 2.54f * 0.7f},
      {engine::RuntimePlatform::Android, 1080, 320, 320 / 2.54f * 0.7f},
      {engine::RuntimePlatform::Android, 1440, 560, 560 / 2.54f * 0.7f},
      {engine::RuntimePlatform::IPhonePlayer, 1170, 460, 460 / 2.54f * 0.7f},
      {engine::RuntimePlatform::Android, 1920, 0, 320 / 2.54f * 0.7f},
      {engine::RuntimePlatform::Android, 960, 0, 160 / 2.54f * 0.7f},
      {engine::RuntimePlatform::LinuxPlayer, 1920, 96, 175 / 2.54f * 0.7f},
      {engine::RuntimePlatform::LinuxPlayer, 1280, 300, 1280 * 175 / 1920.0f / 2.54f * 0.7f},
  };
  // For the 960 pixel phone with unknown density: 320 x 960 / 1920 = 160 dpi, which is 63 dots per
  // centimetre and a lift of about 44 pixels. For the 1280 pixel desktop: 1280 x 175 / 1920 =
  // 116.7 dpi and about 32 pixels, with the reported 300 ignored.
  for (const Case& c : cases) {
    engine::Application::setPlatform(c.platform);
    // The height stays the same in all cases because only the width enters the calculation.
    engine::Screen::setSize(c.width, 720);
    engine::Screen::setDpi(c.dpi);
    // Starts at a value that no case expects, so an output left unwritten would show.
    engine::Vec2 out{-1, -1};
    EXPECT_TRUE(lift->Perform({100, 200}, out)) << "a lift always changes the position";
    EXPECT_FLOAT_EQ(out.x, 100) << c.width << " px, " << c.dpi << " dpi";
    EXPECT_NEAR(out.y, 200 + c.liftPixels, 1e-3f) << c.width << " px, " << c.dpi << " dpi";
  }
}

TEST_F(YOffsetTouchTest, ItLiftsOnlyAFingerThatDragsOutALink) {
  pointers->setLastPointerType(PointerType::MOUSE);
  builder->prepareBuildingElement(jointAt({0, 0}), woodConfig);
  // Moving the end point is what turns a prepared build into a running one. The assertion below
  // makes sure that the mouse alone is the reason for no lift.
  builder->updateElementEndPoint({1, 0}, true);
  ASSERT_EQ(builder->buildState(), V::VidadeBuilder::BuildState::Building);
  EXPECT_FALSE(lift->Active()) << "a mouse's cursor stays under the pointer";
  builder->cancelBuild();

  // The type alone is not enough. A touch must also be present on the device, and here there is
  // none.
  pointers->setLastPointerType(PointerType::TOUCH);
  ASSERT_EQ(PointerTypeManager::LastPointerType(), PointerType::TOUCH);
  builder->prepareBuildingElement(jointAt({0, 0}), woodConfig);
  builder->updateElementEndPoint({1, 0}, true);
  EXPECT_FALSE(lift->Active()) << "no finger on the glass: the mouse is not read as a finger yet";
  builder->cancelBuild();

  // The finger stays down for the rest of the test, so from here on the builder's state alone
  // decides.
  engine::InputDevices::current().touch().begin(1, {100, 100});
  EXPECT_FALSE(lift->Active()) << "nothing is dragged";
  builder->prepareBuildingElement(jointAt({0, 0}), woodConfig);
  EXPECT_EQ(builder->buildState(), V::VidadeBuilder::BuildState::BuildPrepared);
  EXPECT_FALSE(lift->Active()) << "a finger on a joint is no drag yet";
  builder->updateElementEndPoint({1, 0}, true);
  ASSERT_EQ(builder->buildState(), V::VidadeBuilder::BuildState::Building);
  EXPECT_TRUE(lift->Active());
  // No frame is stepped after this, so the ended touch still counts for the current one. Without
  // that the end point would drop by the lift just as the link is placed.
  engine::InputDevices::current().touch().end(1);
  EXPECT_TRUE(lift->Active()) << "the frame the finger lifts still places the link above it";
  builder->cancelBuild();
  EXPECT_FALSE(lift->Active()) << "the link is gone";
}

}  // namespace
}  // namespace vidadetest
