/*
 * Runs the GUI inside the real frame loop, where a component's onGui callback is driven by the
 * engine instead of by hand. The fixture installs a GUI context on the engine, and the tests
 * script its input between steps, then read counters kept by the panel component.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui.h"
#include "engine/testing/engine_test.h"

namespace {

using engine::Rect;
namespace gui = engine::gui;

class GuiPanel : public engine::HostBehaviour {
  ENGINE_TYPE(GuiPanel, "Test.GuiPanel", engine::HostBehaviour)
 public:
  int clicks = 0;
  int passes = 0;

 protected:
  void onGui() override {
    ++passes;
    if (gui::button(Rect(20, 20, 100, 40), "Press")) ++clicks;
  }
};

class GuiInEngine : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the app and engine are used right after it.
    EngineTest::SetUp();
    app().types().add<GuiPanel>();
    context = &gui::install(engine());
    context->setDisplaySize({640, 480});
    startEmpty();
  }
  // Points at the context that install returned; the fixture does not free it.
  gui::GuiContext* context = nullptr;
};

TEST_F(GuiInEngine, InstallIsOncePerEngine) {
  EXPECT_EQ(&gui::install(engine()), context);
  EXPECT_EQ(gui::contextOf(engine()), context);
}

TEST_F(GuiInEngine, EnabledComponentsGetOneGuiPassPerFrame) {
  auto& panel = engine::SceneObject::create("Panel").addComponent<GuiPanel>();
  // Compared as a difference, so passes run before this point do not matter.
  const auto before = context->passCount();
  step(3);
  EXPECT_EQ(panel.passes, 3);
  EXPECT_EQ(context->passCount() - before, 3);
  EXPECT_FALSE(context->inPass());
  panel.setEnabled(false);
  step(2);
  EXPECT_EQ(panel.passes, 3);
}

TEST_F(GuiInEngine, ScriptedPointerClicksThroughTheFrameLoop) {
  auto& panel = engine::SceneObject::create("Panel").addComponent<GuiPanel>();
  context->input().mousePosition = {50, 30};
  // Hover, press and release each get a step of their own, because a pass sees only the pointer
  // state set before it.
  step(1);
  context->input().mouseDown[0] = true;
  step(1);
  EXPECT_EQ(panel.clicks, 0);
  context->input().mouseDown[0] = false;
  step(1);
  EXPECT_EQ(panel.clicks, 1);
  step(2);
  EXPECT_EQ(panel.clicks, 1);
  EXPECT_TRUE(context->wantsPointer());
  // Moves off the button, after which the GUI must give up its claim on the pointer.
  context->input().mousePosition = {600, 400};
  step(2);
  EXPECT_FALSE(context->wantsPointer());
}

}  // namespace
