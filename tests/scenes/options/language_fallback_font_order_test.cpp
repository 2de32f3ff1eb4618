// The fallback order of a shared font follows the language: a language with its own order
// takes it at the switch, any other gets the order the font had at start-up, and the font gets
// that order back when the component goes.
#include <gtest/gtest.h>

#include "core/localisation/configurable_localizer.h"
#include "engine/assets/text_asset.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "scenes/options/presentation/language_fallback_font_order.h"

namespace {

using Vt::Essentials::ConfigurableLocalizer;
using Vt::Essentials::LanguageId;
using Vt::GameSDK::Options::LanguageFallbackFontOrder;
using Config = ConfigurableLocalizer::LanguageConfig;
using Fonts = std::vector<std::shared_ptr<engine::FontAsset>>;

// These tests drive the component with a real localizer that knows three languages and with one
// font object shared by the whole fixture. SetUp fills the localizer and gives the font its
// start-up order, latin before cjk. Then place() puts the component into the scene, so it has to
// come after that order is set. From there a test switches the language, steps some frames and
// reads the order straight from the font.
class LanguageFallbackFontOrderTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    app().types().add<ConfigurableLocalizer>();
    app().types().add<LanguageFallbackFontOrder>();
    startEmpty();
    auto& lo = engine::SceneObject::create("Localizer");
    // The object stays inactive until the languages are in the list, so whatever the localizer
    // does on activation sees all three.
    lo.setActive(false);
    localizer = &lo.addComponent<ConfigurableLocalizer>();
    for (auto [id, name] : {std::pair{LanguageId::English, "en"}, std::pair{LanguageId::German, "de"},
                            std::pair{LanguageId::Japanese, "ja"}})
      localizer->localisations.emplace_back(id, name, name, std::make_shared<engine::TextAsset>(name, "LC_A\tA"));
    lo.setActive(true);
    step(2);
    main->fallbacks = {latin, cjk};
  }

  LanguageFallbackFontOrder& place() {
    auto& o = engine::SceneObject::create("Fonts");
    o.setActive(false);
    auto& order = o.addComponent<LanguageFallbackFontOrder>();
    order.fontAsset = main;
    // English has no row here, which is what sends it to the start-up order. The German row is
    // shorter than the start-up list, so an override has to replace the list and not merely
    // reorder it.
    order.overrides = {{LanguageId::Japanese, {cjk, latin}}, {LanguageId::German, {latin}}};
    o.setActive(true);
    step(3);
    return order;
  }

  ConfigurableLocalizer* localizer = nullptr;
  std::shared_ptr<engine::FontAsset> main = engine::FontAsset::create("Main", "main.ttf");
  std::shared_ptr<engine::FontAsset> latin = engine::FontAsset::create("Latin", "latin.ttf");
  std::shared_ptr<engine::FontAsset> cjk = engine::FontAsset::create("Cjk", "cjk.ttf");
};

TEST_F(LanguageFallbackFontOrderTest, ALanguageChangePicksItsOrderAndOthersGetTheStartUpOrder) {
  ASSERT_TRUE(localizer->setLanguage(LanguageId::English));
  LanguageFallbackFontOrder& order = place();
  EXPECT_EQ(main->fallbacks, (Fonts{latin, cjk})) << "English has no order of its own";
  struct Case {
    LanguageId language;
    Fonts expected;
  } cases[] = {{LanguageId::Japanese, {cjk, latin}},
               {LanguageId::English, {latin, cjk}},
               {LanguageId::German, {latin}},
               {LanguageId::English, {latin, cjk}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::enumName(c.language));
    ASSERT_TRUE(localizer->setLanguage(c.language));
    step(2);
    EXPECT_EQ(main->fallbacks, c.expected);
  }
  // The component must go while an override is in force. From English the font would already hold
  // the start-up order and the last check would prove nothing.
  ASSERT_TRUE(localizer->setLanguage(LanguageId::Japanese));
  step(2);
  engine::destroyImmediate(order.sceneObject());
  EXPECT_EQ(main->fallbacks, (Fonts{latin, cjk})) << "the shared font leaves as it came";
}

TEST_F(LanguageFallbackFontOrderTest, StartingInALanguageWithAnOrderUsesItAtOnce) {
  // The language is set before the component exists, so no later change announces it. The
  // component has to read the current language by itself when it starts.
  ASSERT_TRUE(localizer->setLanguage(LanguageId::Japanese));
  place();
  EXPECT_EQ(main->fallbacks, (Fonts{cjk, latin}));
}

}  // namespace
