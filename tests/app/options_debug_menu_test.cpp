// The options and the render switches in the debug menu: the menu's search finds them on the
// run's services and the option rows, with the members the game lets a tester change writable
// and the rest read-only; a write reaches what it names. Also the shipped fallback font orders.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/app/support/level_scene_test.h"

#include "app/game_scenes.h"
#include "app/options_screen.h"
#include "core/debug/cheat_menu/cheat_gui_hotkey.h"
#include "core/debug/cheat_menu/cheatable_scene_object_finder.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_features.h"
#include "engine/text/font_asset.h"

namespace {

namespace CG = Vt::Essentials::CheatGui;

// Checks what the debug menu can reach in the running game and that its writes take effect.
// listed() runs the menu's own object finder and flattens the result to type name, member name and
// a writable flag. One test compares that map with tables of expected members; another writes
// through the same property objects and reads the values back from the renderer and the options.
// Both boot to the main menu first, because the finder works on live scene objects, and option
// rows are found only after the options screen has been opened. The font test needs no scene.
class OptionsDebugMenuTest : public app::testing::LevelSceneTest {
 protected:
  // Member name -> writable, per listed component type (short name).
  using Listed = std::map<std::string, std::map<std::string, bool>>;
  // Fields, properties and methods go into one map per short type name. Components that share a
  // short name therefore share an entry, and for a member name met twice the last flag wins. Pass
  // keep when the components themselves are needed, for instance to call a property's setter.
  static Listed listed(std::vector<CG::CheatableComponent>* keep = nullptr) {
    CG::CheatableSceneObjectFinder finder({CG::CheatGuiHotkey::kCheatableTag});
    std::vector<CG::CheatableComponent> all = CG::SortedComponents(finder.GetCheatableSceneObjects());
    Listed out;
    for (const CG::CheatableComponent& c : all) {
      auto& members = out[c.type->shortName];
      for (const auto& f : c.fields) members[f.field->name] = f.attribute.isWritable;
      for (const auto& p : c.properties) members[p.property->name] = p.attribute.isWritable;
      // Methods bring no writable flag to this map, so they are entered as true; naming one in a
      // readOnly set would fail.
      for (const auto& m : c.methods) members[m.methodInfo->name] = true;
    }
    // Moved only after the loop has read it. The returned map holds its own copies of names and
    // flags, so it doesn't depend on the components.
    if (keep) *keep = std::move(all);
    return out;
  }
};

TEST_F(OptionsDebugMenuTest, TheOptionsAndRenderSwitchesAreListedWithTheirWritableMembers) {
  bootToMainMenu();
  click({app::kMenuOptionsX, app::kMenuRowY});  // the options screen, so its rows exist
  ASSERT_TRUE(shown("OptionsScreen"));
  step(3);
  const Listed l = listed();
  // Both sets are minimum lists: a named member must be present with the right flag, while a
  // listed member that neither set names is ignored.
  struct Row {
    const char* type;
    std::set<std::string> writable, readOnly;
  } rows[] = {
      {"OptionsProfile",
       {"DigitalCursorSensitivity", "DigitalPanSensitivity", "DigitalZoomSensitivity", "AAPreset"},
       {"EffectVolume", "MusicVolume", "VoiceVolume", "ShowNotifications", "TutorialsEnabled", "PostFxPreset",
        "ShadowPreset", "FpsPreset", "VSyncDebug"}},
      {"ResolutionManager",
       {},
       {"CurrentAppResolution", "SupportedResolutionsDebug", "AllResolutionsDebug", "FullScreenMode", "ScreenSize",
        "DisplaySize", "Fullscreen"}},
      {"AAOptionsManager", {"MSAA"}, {"IsUsingSRP", "IsSettablePipeline"}},
      {"DebugPerformance", {"SRPBatcher", "DynamicBatching", "StencilShadows", "DoStaticBatching"}, {}},
      {"CheatSetRenderScale", {"RenderScale"}, {}},
      {"Config_Morn", {"umbra_active"}, {}},
      {"SliderOptionEntry", {}, {"SomethingToApply_"}},
      {"FPSOptionEntry", {}, {"SomethingToApply_"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    auto it = l.find(r.type);
    ASSERT_NE(it, l.end()) << "not listed";
    for (const std::string& name : r.writable) {
      // The count is asserted first so that a missing member fails under its own name; at() would
      // throw instead.
      ASSERT_EQ(it->second.count(name), 1u) << name;
      EXPECT_TRUE(it->second.at(name)) << name;
    }
    for (const std::string& name : r.readOnly) {
      ASSERT_EQ(it->second.count(name), 1u) << name;
      EXPECT_FALSE(it->second.at(name)) << name;
    }
  }
}

TEST_F(OptionsDebugMenuTest, WritesThroughTheMenuReachTheRendererAndTheOptions) {
  bootToMainMenu();
  std::vector<CG::CheatableComponent> all;
  (void)listed(&all);
  // Sets the first property that matches both type and member, and returns false if there is none.
  // The callers assert on that, which tells "not listed" from "written without effect". Fields are
  // not searched. std::any keeps the exact type it is given, hence std::string("Off") below: a
  // bare literal would be stored as a pointer.
  auto write = [&](const char* type, const char* member, std::any value) {
    for (CG::CheatableComponent& c : all)
      if (c.type->shortName == type)
        for (auto& p : c.properties)
          if (p.property->name == member) {
            p.property->set(c.component.get(), value);
            return true;
          }
    return false;
  };
  ASSERT_TRUE(write("CheatSetRenderScale", "RenderScale", std::any(0.5f)));
  EXPECT_FLOAT_EQ(engine::QualitySettings::renderScale(), 0.5f);
  ASSERT_TRUE(write("DebugPerformance", "StencilShadows", std::any(false)));
  EXPECT_FALSE(engine::StencilShadowRenderer::current().active);
  ASSERT_TRUE(write("OptionsProfile", "DigitalPanSensitivity", std::any(2.0f)));
  ASSERT_TRUE(write("OptionsProfile", "AAPreset", std::any(std::string("Off"))));
  // These two values are read back through the property getters of the same component, with
  // any_cast to the type that was written.
  for (CG::CheatableComponent& c : all) {
    if (c.type->shortName != "OptionsProfile") continue;
    for (auto& p : c.properties) {
      if (p.property->name == "DigitalPanSensitivity") {
        EXPECT_FLOAT_EQ(std::any_cast<float>(p.property->get(c.component.get())), 2.0f);
      }
      if (p.property->name == "AAPreset") {
        EXPECT_EQ(std::any_cast<std::string>(p.property->get(c.component.get())), "Off");
      }
    }
  }
  // The render scale is reached through static calls and not through an object of this scene, so
  // it is reset here to keep the 0.5 from a later test in the same process.
  engine::QualitySettings::reset();
}

TEST(ShippedFallbackFontOrdersTest, TheCjkLanguagesTakeTheCjkFontFirst) {
  auto main = engine::FontAsset::create("Main", "main.ttf");
  auto other = engine::FontAsset::create("Other", "other.ttf");
  auto cjk = engine::FontAsset::create("Cjk", engine::FontSettings::fallbackFontPath());
  // The CJK font is put second on purpose: the expected order {cjk, other} can then come only from
  // reordering, not from copying the list.
  main->fallbacks = {other, cjk};
  const auto orders = app::shippedFallbackFontOrders(*main);
  using Vt::Essentials::LanguageId;
  // Collected in a set so that the comparison doesn't depend on the order in which the languages
  // are returned.
  std::set<LanguageId> languages;
  for (const auto& m : orders) {
    languages.insert(m.LanguageId());
    EXPECT_EQ(m.fallbackOrder, (std::vector<std::shared_ptr<engine::FontAsset>>{cjk, other}));
  }
  EXPECT_EQ(languages, (std::set<LanguageId>{LanguageId::ChineseSimplified, LanguageId::ChineseTraditional,
                                            LanguageId::Japanese, LanguageId::Korean}));
}

}  // namespace
