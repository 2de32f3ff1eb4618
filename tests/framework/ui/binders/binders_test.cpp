/*
 * Checks the components that copy values from bindings or from members of other components into
 * images, texts and scroll views. A test publishes a binding under a name with service, sets up an
 * inactive control whose binder holds the same name, activates it and runs frames with step. The
 * name is the only link between the two sides, so both must match. Later changes are checked after
 * a further step, since the elements are updated by running frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/texture_2d.h"
#include "engine/scene/instantiate.h"
#include "framework/bindings/root_binding.h"
#include "framework/bindings/root_bindings.h"
#include "framework/ui/binders/ui_binders.h"
#include "framework/ui/binders/value_texts.h"
#include "tests/framework/ui/ui_test_support.h"

namespace uifw {
namespace {

using Vt::Essentials::ComponentPropertyText;
using Vt::Essentials::IntBindingValueText;
using Vt::Essentials::IntRootBinding;
using Vt::Essentials::RenderTextureToRawImageBinder;
using Vt::Essentials::RootBinding;
using Vt::Essentials::SpriteToUIImageBinder;

class SpriteRootBinding : public RootBinding<std::shared_ptr<engine::Sprite>> {
  ENGINE_TYPE(SpriteRootBinding, "Tests.SpriteRootBinding", Vt::Essentials::Binding<std::shared_ptr<engine::Sprite>>)
};
class TextureRootBinding : public RootBinding<std::shared_ptr<engine::Texture2D>> {
  ENGINE_TYPE(TextureRootBinding, "Tests.TextureRootBinding",
              Vt::Essentials::Binding<std::shared_ptr<engine::Texture2D>>)
};

// A component with readable members for the property text.
class Gauge : public engine::HostBehaviour {
  ENGINE_TYPE(Gauge, "Tests.Gauge", engine::HostBehaviour)

 public:
  // Makes the three members readable by name at run time. ComponentPropertyText knows only a
  // property name, so a member left out here would show as "N/A".
  static void reflect(engine::TypeBuilder<Gauge>& t) {
    t.field("level", &Gauge::level);
    t.field("label", &Gauge::label);
    t.property("ratio", &Gauge::ratio);
  }
  int level = 3;
  std::string label = "fuel";
  float ratio() const { return 0.5f; }
};

class BindersTest : public UiFrameworkTest {
 protected:
  void SetUp() override {
    UiFrameworkTest::SetUp();
    // These types are local to this test, so nothing else would register them with the app.
    app().types().add<SpriteRootBinding>();
    app().types().add<TextureRootBinding>();
    app().types().add<Gauge>();
  }
  template <class B>
  B& service(const std::string& name) {
    SceneObject& o = SceneObject::create(name, &canvas().transform());
    // Kept inactive while the component is added, so that the binding starts up with its inject
    // name already set.
    o.setActive(false);
    auto& b = o.addComponent<B>();
    b.setInjectName(name);
    o.setActive(true);
    return b;
  }
};

TEST_F(BindersTest, SpriteBindingDrivesImageSpriteVisibilityAndTint) {
  auto& binding = service<SpriteRootBinding>("Icon");
  auto first = engine::Sprite::create(engine::Texture2D::white());
  binding.setImmediate(first);
  SceneObject& o = control("Icon");
  auto& binder = o.addComponent<SpriteToUIImageBinder>();
  binder.spriteBindingName = "Icon";
  binder.boundColor = engine::Color{1, 0, 0, 1};
  binder.notBoundColor = engine::Color{0, 0, 1, 1};
  o.setActive(true);
  step(2);
  auto* image = o.getComponent<Image>();
  EXPECT_EQ(image->sprite, first);
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 1}));

  // A disabled binding counts as unbound even though a sprite was set on it: the image is hidden
  // and takes notBoundColor.
  binding.setEnabled(false);
  step();
  EXPECT_FALSE(image->enabled());
  EXPECT_EQ(image->color, (engine::Color{0, 0, 1, 1}));

  auto second = engine::Sprite::create(engine::Texture2D::white());
  // Sprite, visibility and bound colour have to come back together within one step.
  binding.setEnabled(true);
  binding.setImmediate(second);
  step();
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(image->sprite, second);
  EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(BindersTest, MissingBindingLeavesElementAsAuthored) {
  SceneObject& o = control("Icon");
  o.getComponent<Image>()->color = engine::Color{0, 1, 0, 1};
  // No binding has this name. That differs from one that exists but is disabled: there the image
  // is hidden and tinted, here both settings stay untouched.
  o.addComponent<SpriteToUIImageBinder>().spriteBindingName = "Nowhere";
  o.setActive(true);
  step(2);
  EXPECT_TRUE(o.getComponent<Image>()->enabled());
  EXPECT_EQ(o.getComponent<Image>()->color, (engine::Color{0, 1, 0, 1}));
}

TEST_F(BindersTest, RawImageHiddenWhileTextureBindingUnbound) {
  auto& binding = service<TextureRootBinding>("Shot");
  auto tex = std::make_shared<engine::Texture2D>(4, 4);
  binding.setImmediate(tex);
  SceneObject& o = SceneObject::create("Raw", &canvas().transform());
  o.setActive(false);
  o.addRectTransform();
  auto& raw = o.addComponent<RawImage>();
  o.addComponent<RenderTextureToRawImageBinder>().renderTextureBindingName = "Shot";
  o.setActive(true);
  step(2);
  EXPECT_TRUE(raw.enabled());
  EXPECT_EQ(raw.texture, tex);
  // The texture was shown a moment ago, so hiding has to follow from the binding's state and not
  // from a missing value at start-up.
  binding.setEnabled(false);
  step();
  EXPECT_FALSE(raw.enabled());
}

TEST_F(BindersTest, IntBindingValueTextFollowsPatternTable) {
  struct Case {
    const char* pattern;
    bool bound;
    int value;
    const char* shown;
  };
  // An unbound source leaves {0} empty but keeps the text around it, as in "Score: ", while a
  // bound 0 shows "0" and is not taken for missing. An empty or blank pattern shows the bare
  // number, and {0} is replaced wherever it occurs.
  const Case cases[] = {
      {"", false, 5, ""},          {"", true, 0, "0"},          {"  ", true, 12, "12"},
      {"{0}", false, 5, ""},       {"{0}", true, 0, "0"},       {"Level {0} of {0}", true, 7, "Level 7 of 7"},
      {"Score: {0}", false, 7, "Score: "},
  };
  auto& binding = service<IntRootBinding>("Number");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.pattern + "' bound=" + (c.bound ? "yes" : "no"));
    // The rows share one binding, and an unbound row leaves it disabled, so it has to be enabled
    // again before the next row starts.
    binding.setEnabled(true);
    binding.setImmediate(c.value);
    SceneObject& o = control("Number");
    o.addComponent<Text>();
    auto& t = o.addComponent<IntBindingValueText>();
    t.SourceName = "Number";
    t.wildcardPattern = c.pattern;
    o.setActive(true);
    step(2);
    // Unbound rows start out bound and lose the binding afterwards, so the text must clear a
    // number that it could already show.
    if (!c.bound) {
      binding.setEnabled(false);
      step();
    }
    EXPECT_EQ(o.getComponent<Text>()->text(), c.shown);
    // The next row creates a control with the same name, so the old one is removed and a frame is
    // run first.
    engine::destroy(o);
    step();
  }
}

TEST_F(BindersTest, ComponentPropertyTextFollowsThePropertyEveryFrame) {
  SceneObject& host = SceneObject::create("Host");
  auto& gauge = host.addComponent<Gauge>();
  struct Case {
    const char* property;
    const char* pattern;
    const char* shown;
  };
  // The rows cover an int field, a string field, a float that comes from a method and a name that
  // Gauge does not register.
  const Case cases[] = {
      {"level", "Level: {0}", "Level: 3"},
      {"label", "{0}", "fuel"},
      {"ratio", "{0} full", "0.5 full"},
      {"missing", "{0}", "N/A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    SceneObject& o = control("Prop");
    o.addComponent<Text>();
    auto& t = o.addComponent<ComponentPropertyText>();
    t.hostObj = &gauge;
    t.propertyName = c.property;
    t.pattern = c.pattern;
    o.setActive(true);
    step();
    EXPECT_EQ(o.getComponent<Text>()->text(), c.shown);
    engine::destroy(o);
    step();
  }

  SceneObject& o = control("Live");
  o.addComponent<Text>();
  // pattern keeps its default here, which shows the bare value.
  auto& t = o.addComponent<ComponentPropertyText>();
  t.hostObj = &gauge;
  t.propertyName = "level";
  o.setActive(true);
  step();
  // A plain write to the field, with no notice to anyone. The text can only change because the
  // component reads the member again on a later frame.
  gauge.level = 42;
  step();
  EXPECT_EQ(o.getComponent<Text>()->text(), "42");
  // Without an object it shows "N/A", also after the object goes away.
  engine::destroy(host);
  step(2);
  EXPECT_EQ(o.getComponent<Text>()->text(), "N/A");
}

TEST_F(BindersTest, ScrollViewHeldAtConfiguredPosition) {
  SceneObject& view = control("View", {0, 0}, {100, 100});
  SceneObject& content = SceneObject::create("Content", &view.transform());
  // Content of height 400 in a view of height 100 leaves 300 to scroll, so a position of 0.25 or
  // 0.9 is a real offset.
  content.addRectTransform().setSizeDelta({100, 400});
  auto& scroll = view.addComponent<ScrollView>();
  scroll.content = content.getComponent<engine::RectTransform>();
  scroll.horizontal = false;
  auto& hold = view.addComponent<Vt::Essentials::ScrollRectNormalizedValue>();
  hold.normalizedPosition = {0, 0.25f};
  view.setActive(true);
  step();
  EXPECT_NEAR(scroll.normalizedPosition().y, 0.25f, 1e-4);
  // Moves the view away from the configured value; one frame later the component must have put
  // 0.25 back.
  scroll.setNormalizedPosition({0, 0.9f});
  step();
  EXPECT_NEAR(scroll.normalizedPosition().y, 0.25f, 1e-4);
}

}  // namespace
}  // namespace uifw
