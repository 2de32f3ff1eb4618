// Glyph lookup: the element bound to an action in the enabled maps of the pad, the table of
// the platform (the Android table only on an NVIDIA SHIELD), and the errors for an action no
// enabled map binds and for an element the table lacks; hints show under the controller only.
#include <gtest/gtest.h>

#include "engine/input/gamepads.h"
#include "engine/loop/application.h"
#include "engine/platform/system_info.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "input/focus/input_focus_stack.h"
#include "input/focus/remap_controller_map_handler.h"
#include "input/glyphs/controller_button_sprite_manager.h"
#include "input/glyphs/controller_glyph_pictures.h"
#include "input/glyphs/controller_shortcut_visibility.h"
#include "input/selectables/remap_selectable.h"
#include "tests/input/remap_test_support.h"

namespace remaptest {
namespace {

using Vt::GameSDK::PlayerInput::Remap::ControllerButtonSpriteManager;
using Vt::GameSDK::PlayerInput::Remap::ControllerShortcutVisibility;
using Vt::GameSDK::PlayerInput::Remap::InputFocusStack;
using Vt::GameSDK::PlayerInput::Remap::RemapButton;
using Vt::GameSDK::PlayerInput::Remap::RemapControllerMapHandler;
using Vt::GameSDK::PlayerInput::Remap::SetControllerButtonSprite;
using Id = ControllerButtonSpriteManager::ElementIdentifiers;

// The tint of an entry tells its table (red) and element (green).
Color mark(int table, Id id) { return Color{static_cast<float>(table) / 10.0f, static_cast<float>(id) / 100.0f, 0, 1}; }

// Builds a table with one tinted entry for each identifier from 0 to D_Pad_Left. With withPad
// false, D_Pad_Up and everything after it is left out, which gives a table that lacks elements the
// maps can still bind. The entries have a tint but no sprite, so a lookup is judged by colour
// alone.
ControllerButtonSpriteManager::PlatformContainer container(Platform p, int table, bool withPad = true) {
  ControllerButtonSpriteManager::PlatformContainer c;
  c.platform = p;
  for (int i = 0; i <= static_cast<int>(Id::D_Pad_Left); ++i) {
    const Id id = static_cast<Id>(i);
    if (!withPad && id >= Id::D_Pad_Up) continue;
    ControllerButtonSpriteManager::PlatformElements e;
    e.identifier = id;
    e.spriteAndMaterial.spriteMaterial = mark(table, id);
    c.elements.push_back(e);
  }
  return c;
}

class GlyphTest : public RemapInputTest {
 protected:
  void SetUp() override {
    RemapInputTest::SetUp();
    // A pad gets the active category when it connects, so the handler and the Menu request come
    // before padConnect.
    make<RemapControllerMapHandler>("MapHandler");
    RemapControllerMapHandler::SetControllerMaps("Menu");
    sprites = &add<ControllerButtonSpriteManager>("Glyphs");
    sprites->sceneObject().setActive(true);
    app().input().padConnect(0);
    // These frames let the handler start and apply the requested category, and give the pad its
    // maps, before a test looks anything up.
    step(2);
  }
  // Reduces an answer to its tint, the one part the test tables fill in. No glyph gives nullopt,
  // which differs from every tint.
  std::optional<Color> lookup(const std::string& action) {
    auto g = ControllerButtonSpriteManager::GetSprite(action);
    return g ? std::optional<Color>(g->spriteMaterial) : std::nullopt;
  }
  ControllerButtonSpriteManager* sprites = nullptr;
};

TEST_F(GlyphTest, ActionsFindTheElementTheirEnabledMapBinds) {
  Application::setPlatform(RuntimePlatform::LinuxPlayer);
  // The Editor table comes first and holds the same elements, so falling back to the first table
  // would show as a red of 0.1 where 0.2 is expected.
  sprites->platforms = {container(Platform::Editor, 1), container(Platform::Linux, 2)};
  struct Case {
    const char* category;
    const char* action;
    // Without a value the category does not bind the action, and the lookup has to log an error
    // and return no glyph.
    std::optional<Id> element;
  };
  const Case cases[] = {
      {"Menu", "Submit", Id::Action_Bottom_Row_1},
      {"Menu", "Cancel", Id::Action_Bottom_Row_2},
      {"Menu", "Up", Id::D_Pad_Up},             // the first binding of the map decides
      {"Menu", "Horizontal", Id::Left_Stick_X},
      {"Menu", "Build", std::nullopt},          // only the construction maps bind it
      {"Construction", "Build", Id::Action_Bottom_Row_1},
      {"Construction", "Delete", Id::Action_Top_Row_1},
      {"Construction", "AutoBuild", Id::Action_Top_Row_2},
      {"Construction", "CycleMaterial", Id::Right_Shoulder_1},
      {"Construction", "Zoom", Id::Right_Shoulder_2},
      {"Construction", "ScrollVertical", Id::Right_Stick_Y},
      {"Construction", "Up", std::nullopt},
  };
  for (const Case& c : cases) {
    // The answer depends on the maps that are on: Up gives D_Pad_Up under Menu and nothing under
    // Construction.
    RemapControllerMapHandler::SetControllerMaps(c.category);
    // Cleared for each case, so that an earlier error cannot satisfy the check of a later one.
    log().clear();
    const std::optional<Color> got = lookup(c.action);
    SCOPED_TRACE(std::string(c.category) + " " + c.action);
    if (c.element) {
      ASSERT_TRUE(got.has_value()) << log().dump();
      EXPECT_EQ(*got, mark(2, *c.element)) << "the Linux table, that element";
    } else {
      EXPECT_FALSE(got.has_value());
      EXPECT_TRUE(log().contains(std::string("Action \"") + c.action + "\" not found in currently active maps"));
    }
  }
}

TEST_F(GlyphTest, MissingEntriesAndMissingPadsAnswerNone) {
  Application::setPlatform(RuntimePlatform::LinuxPlayer);
  // Submit and Up are both bound under Menu, but this table has no entry for the D-pad. The error
  // for Up therefore names the missing sprite definition and not the maps.
  sprites->platforms = {container(Platform::Linux, 2, false)};
  EXPECT_TRUE(lookup("Submit").has_value());
  log().clear();
  EXPECT_FALSE(lookup("Up").has_value());
  EXPECT_TRUE(log().contains("No sprite definition found for action \"Up\"")) << log().dump();

  app().input().padDisconnect(0);
  step(2);
  // Cleared after the disconnect has been processed, so the check below sees only what the lookup
  // itself writes.
  log().clear();
  EXPECT_FALSE(lookup("Submit").has_value());
  EXPECT_FALSE(log().contains("not found")) << "no pad: silently none";
}

TEST_F(GlyphTest, TheTableFollowsThePlatformAndTheShieldOnAndroid) {
  struct Case {
    RuntimePlatform platform;
    const char* model;
    // Number of the table expected to answer, as passed to container().
    int table;
  };
  const Case cases[] = {
      {RuntimePlatform::LinuxPlayer, "PC", 3},
      {RuntimePlatform::Android, "NVIDIA SHIELD Android TV", 4},
      {RuntimePlatform::Android, "Pixel 7", 1},  // other Android devices: the first table
      {RuntimePlatform::WindowsPlayer, "PC", 1},  // no table of its own
  };
  for (const Case& c : cases) {
    // The chosen table is kept in static state. Without this reset the table of the first case
    // would answer the later ones too.
    ControllerButtonSpriteManager::resetStatics();
    Application::setPlatform(c.platform);
    SystemInfo::current().deviceModel = c.model;
    // The Editor table stands first and is the fallback. The Pixel ends on table 1 although an
    // Android table is in the list, and so does Windows, which has none.
    sprites->platforms = {container(Platform::Editor, 1), container(Platform::Android, 4), container(Platform::Linux, 3)};
    const auto got = lookup("Submit");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, mark(c.table, Id::Action_Bottom_Row_1)) << c.model;
    // Chosen once per run: a later change of the list does not count.
    sprites->platforms = {container(Platform::Editor, 9)};
    // Choosing again would find only table 9 and give a red of 0.9. The tint of the first choice
    // shows that the list is not read a second time.
    EXPECT_EQ(*lookup("Submit"), mark(c.table, Id::Action_Bottom_Row_1));
  }
  // Device model and platform are global, so values left over from the last case would reach the
  // tests that run afterwards.
  SystemInfo::reset();
  Application::setPlatform(RuntimePlatform::LinuxPlayer);
}

TEST_F(GlyphTest, DrawnTablesCoverEveryElementOfTheStandardPad) {
  using engine::actions::ElementKind;
  using engine::actions::MapElement;
  for (const auto& c : Vt::GameSDK::PlayerInput::Remap::drawnControllerGlyphTables()) {
    // The pictures are drawn on first use: drawing each gives a whole 48 x 48 picture.
    auto has = [&](Id id) {
      // An entry passes only if it has a draw function and no finished sprite, which shows that
      // the table itself has drawn nothing yet. The first suitable entry for the identifier
      // decides.
      for (const auto& e : c.elements)
        if (e.identifier == id && !e.spriteAndMaterial.sprite && e.spriteAndMaterial.draw) {
          const auto sprite = e.spriteAndMaterial.draw();
          return sprite && sprite->texture && sprite->texture->width() == 48 && sprite->texture->height() == 48;
        }
      return false;
    };
    // Buttons and axes without a template element are skipped in the loops below. The total
    // catches a mapping that skips too many, which the checks inside the loops would not notice.
    int covered = 0;
    for (int b = 0; b < Gamepad::kButtons; ++b)
      if (auto id = ControllerButtonSpriteManager::templateElement(MapElement{b, ElementKind::Button})) {
        EXPECT_TRUE(has(*id)) << "button " << b;
        ++covered;
      }
    // Axes are numbered from 0 just like buttons, so the element kind has to go along with the
    // index to tell them apart.
    for (int a = 0; a < Gamepad::kAxes; ++a)
      if (auto id = ControllerButtonSpriteManager::templateElement(MapElement{a, ElementKind::Axis})) {
        EXPECT_TRUE(has(*id)) << "axis " << a;
        ++covered;
      }
    EXPECT_EQ(covered, 21) << "paddles and the touchpad are outside the standard layout";
  }
}

TEST_F(GlyphTest, ADrawnGlyphIsDrawnWhenFirstAskedForAndThenKept) {
  Application::setPlatform(RuntimePlatform::LinuxPlayer);
  sprites->platforms = Vt::GameSDK::PlayerInput::Remap::drawnControllerGlyphTables();
  auto first = ControllerButtonSpriteManager::GetSprite("Submit");
  ASSERT_TRUE(first.has_value()) << log().dump();
  ASSERT_NE(first->sprite, nullptr);
  // The picture is 48 x 48: (8, 24) lies on the disc to the left of the letter, (24, 24) is the
  // centre, and the corner (0, 0) is outside the disc and fully transparent.
  EXPECT_EQ(first->sprite->texture->pixel(8, 24), (engine::Color32{60, 160, 70, 255})) << "A's green disc";
  EXPECT_EQ(first->sprite->texture->pixel(24, 24), (engine::Color32{255, 255, 255, 255})) << "its white letter";
  EXPECT_EQ(first->sprite->texture->pixel(0, 0), (engine::Color32{0, 0, 0, 0}));
  auto again = ControllerButtonSpriteManager::GetSprite("Submit");
  ASSERT_TRUE(again.has_value());
  // Comparing the sprites themselves, not their pixels, shows that the second lookup returns the
  // kept picture; one drawn anew would look the same but be another object.
  EXPECT_EQ(again->sprite, first->sprite) << "drawn once";
  auto other = ControllerButtonSpriteManager::GetSprite("Cancel");
  ASSERT_TRUE(other.has_value());
  // Cancel leads to another element, so a single kept picture for all actions would fail here.
  EXPECT_NE(other->sprite, first->sprite);
}

TEST_F(GlyphTest, HintShowsOnlyUnderTheControllerForAUsableShortcut) {
  Application::setPlatform(RuntimePlatform::LinuxPlayer);
  sprites->platforms = {container(Platform::Linux, 2)};
  manager();
  auto& screen = add<InputFocusStack>("Screen");
  screen._focuserName = "Screen";
  SceneObject& o = SceneObject::create("Ok", services());
  // The button stays inactive while its parts and the hint below it are put together, so the
  // components come up with the action, the screen name and the child objects in place.
  o.setActive(false);
  auto& control = o.addComponent<ui::Button>();
  auto& remap = o.addComponent<RemapButton>();
  remap.useInjectedInputFocusStack = false;
  remap.inputFocusStacksNames = {"Screen"};
  remap._action = "Cancel";
  // The hint is a child of the button and the glyph a child of the hint. The visibility component
  // sits on the hint, and the glyph is the object that it shows and hides.
  SceneObject& hint = SceneObject::create("Hint", &o.transform());
  auto& shown = hint.addComponent<ControllerShortcutVisibility>();
  SceneObject& glyph = SceneObject::create("Glyph", &hint.transform());
  auto& image = glyph.addComponent<ui::Image>();
  glyph.addComponent<SetControllerButtonSprite>();
  // The glyph starts hidden, so it can be active later only because the visibility component
  // switched it on.
  glyph.setActive(false);
  o.setActive(true);
  manager().setLastPointerType(PointerType::MOUSE);
  screen.sceneObject().setActive(true);
  step(3);
  (void)shown;
  EXPECT_FALSE(glyph.activeSelf()) << "mouse: hidden";
  // Only the pointer type changes here; the screen already has the focus and the button is usable.
  manager().setLastPointerType(PointerType::CONTROLLER);
  step(3);
  EXPECT_TRUE(glyph.activeSelf()) << "controller: shown";
  // The remap button's action is Cancel, which the Menu maps from the set-up bind to
  // Action_Bottom_Row_2, so the image gets the tint of that element in the Linux table.
  EXPECT_EQ(image.color, mark(2, Id::Action_Bottom_Row_2)) << "the glyph of B";
  // The controller is still in use, so it is the button alone that hides the glyph, and making it
  // usable again brings the glyph back.
  control.setInteractable(false);
  step(2);
  EXPECT_FALSE(glyph.activeSelf()) << "not usable: hidden";
  control.setInteractable(true);
  step(2);
  EXPECT_TRUE(glyph.activeSelf());
  // Touch hides the glyph as the mouse does, even though the button is usable.
  manager().setLastPointerType(PointerType::TOUCH);
  step(2);
  EXPECT_FALSE(glyph.activeSelf());
}

}  // namespace
}  // namespace remaptest
