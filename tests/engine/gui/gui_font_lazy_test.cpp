// The shared font atlas is built when something first draws or measures text, not when a GUI
// context is made or runs passes nobody draws in. Checked in a fresh process each, since the
// atlas lives for the whole process once built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/gui/gui.h"
#include "engine/gui/gui_context.h"
#include "engine/gui/gui_font.h"

#include <imgui.h>

namespace {

using engine::gui::GuiContext;
using engine::gui::GuiFont;

class GuiFontLazyTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }  // re-runs the program
};

TEST_F(GuiFontLazyTest, EmptyPassesBuildNoAtlasAndTheFirstControlBuildsIt) {
  EXPECT_EXIT(
      {
        auto ctx = std::make_unique<GuiContext>();
        ctx->setDisplaySize({400, 300});
        for (int i = 0; i < 3; ++i) {
          ctx->beginPass(1.0f / 60.0f);
          ctx->endPass();
        }
        if (GuiFont::isBuilt() || ctx->passCount() != 3) std::exit(1);
        ctx->beginPass(1.0f / 60.0f);
        engine::gui::label({10, 10, 100, 20}, "Hello");
        ctx->endPass();
        ImDrawData* d = ctx->drawData();
        std::exit(GuiFont::isBuilt() && d && d->CmdListsCount > 0 ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(GuiFontLazyTest, MeasuringTextBuildsTheAtlas) {
  EXPECT_EXIT(
      {
        if (GuiFont::isBuilt()) std::exit(1);
        const float w = GuiFont::width("Hello", 16.0f);
        std::exit(GuiFont::isBuilt() && w > 0.0f ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
