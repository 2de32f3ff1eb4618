/*
 * Checks the lookup of font assets by name and the component that assigns the found font to a text
 * element. The lookup is a static call that goes through the registry instance in the scene, so a
 * test makes the registry before the text. An unknown name yields the first font plus an error
 * line, and an empty list yields null. The setter leaves the element's font alone when it gets no
 * font.
 */
#include "framework/ui/fonts/runtime_fonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/framework/ui/ui_test_support.h"

namespace uifw {
namespace {

using Vt::Essentials::Font::FontAssetRegistry;
using Vt::Essentials::Font::RuntimeFontAssetSetter;
using FontPtr = std::shared_ptr<engine::FontAsset>;

class RuntimeFontsTest : public UiFrameworkTest {
 protected:
  // Fills the list while the object is inactive and activates it afterwards, so the registry is
  // complete when the static lookup can first reach it.
  FontAssetRegistry& makeRegistry(std::vector<FontPtr> fonts) {
    SceneObject& o = SceneObject::create("Fonts");
    o.setActive(false);
    auto& r = o.addComponent<FontAssetRegistry>();
    r.fontAssets = std::move(fonts);
    o.setActive(true);
    step();
    return r;
  }
  // A text element named `name` with its own font, and a setter for the named slot.
  engine::ui::Text& makeText(const std::string& name, const std::string& slot, FontPtr own) {
    SceneObject& o = control(name);
    auto& t = o.addComponent<Text>();
    t.setFont(std::move(own));
    auto& setter = o.addComponent<RuntimeFontAssetSetter>();
    // The setter finds its text through this name, which is why it must equal the name given to
    // the object above.
    setter.sourceName = name;
    setter.fontAssetName = slot;
    o.setActive(true);
    step(2);
    return t;
  }
  FontPtr regular = engine::FontAsset::create("Regular", "regular.ttf");
  FontPtr bold = engine::FontAsset::create("Bold", "bold.ttf");
  // Shares its name with bold but is a different object, so comparing pointers shows which of the
  // two entries was returned.
  FontPtr boldAgain = engine::FontAsset::create("Bold", "bold2.ttf");
  FontPtr own = engine::FontAsset::create("Own", "own.ttf");
};

TEST_F(RuntimeFontsTest, LookupByNameWithFirstFontFallback) {
  makeRegistry({regular, bold, boldAgain});
  struct Case {
    const char* name;
    FontPtr expected;
    bool error;
  };
  const Case cases[] = {
      {"Bold", bold, false},          // second of the list; the first of two equal names wins
      {"Regular", regular, false},
      {"bold", regular, true},        // ordinal, case-sensitive
      {"Missing", regular, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row; otherwise the error line of an earlier miss could remain in the log
    // while a later row is checked.
    log().clear();
    EXPECT_EQ(FontAssetRegistry::getFontAsset(c.name), c.expected);
    EXPECT_EQ(log().contains(std::string("[FontAssetRegistry] Font with name ") + c.name +
                             " not found! First font will be returned"),
              c.error)
        << log().dump();
  }
}

// There is no first font to fall back on, so the result is null although the logged text still
// announces the fallback.
TEST_F(RuntimeFontsTest, EmptyListAnswersNoneAfterTheErrorLine) {
  makeRegistry({});
  EXPECT_EQ(FontAssetRegistry::getFontAsset("Regular"), nullptr);
  EXPECT_LOGGED(log(), "[FontAssetRegistry] Font with name Regular not found! First font will be returned");
}

TEST_F(RuntimeFontsTest, SetterAssignsTheNamedFont) {
  makeRegistry({regular, bold});
  auto& t = makeText("Title", "Bold", own);
  EXPECT_EQ(t.font(), bold);
}

// Covers two ways of getting no font: first no registry exists at all, then a registry exists with
// an empty list. Assigning the null result would wipe the element's own font.
TEST_F(RuntimeFontsTest, SetterWithoutRegistryOrFontKeepsTheElementsFont) {
  auto& t = makeText("Title", "Bold", own);
  EXPECT_LOGGED(log(), "[FontAssetRegistry] No SingletonInstance exists!");
  EXPECT_EQ(t.font(), own);

  makeRegistry({});
  auto& t2 = makeText("Subtitle", "Bold", own);
  EXPECT_EQ(t2.font(), own);
}

}  // namespace
}  // namespace uifw
