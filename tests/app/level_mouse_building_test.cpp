// Building the first level's bridge with the raw mouse as a player does, through the input
// script: drags at a hand's speed and drags whose events all land in one frame, click-to-place
// chains, the chain ending on the far anchor, the right button stopping, and the budget never
// going below zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/input/input_devices.h"
#include "engine/loop/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "input/plane/construction_plane.h"
#include "input/pointer/pointer_type_manager.h"
#include "tests/app/support/level_scene_test.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"

namespace {

namespace V = Vt::VavaveReriRIZ;
using State = V::VidadeBuilder::BuildState;

class LevelMouseBuildingTest : public app::testing::LevelSceneTest {
 protected:
  virtual int budget() const { return 0; }  // 0: the shipped level's
  void SetUp() override {
    EngineTest::SetUp();
    app::testing::LevelSceneOptions options;
    if (const int b = budget(); b > 0)
      options.patchLevel = [b](std::string text) {
        const std::string key = "\"budget\": ";
        if (const std::size_t at = text.find(key); at != std::string::npos) {
          const std::size_t digits = text.find_first_not_of("0123456789", at + key.size());
          text.replace(at + key.size(), digits - at - key.size(), std::to_string(b));
        }
        return text;
      };
    bootToMainMenu(options);
    enterLevelFromMenu();
    camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // A player's mouse wanders over the screen first: the game takes it for a mouse (not a
    // finger) once it has moved for a moment.
    moveTo(screenOf({-6, 3}), 45);
    ASSERT_EQ(Vt::GameSDK::PlayerInput::PointerTypeManager::LastPointerType(), Vt::GameSDK::PlayerInput::PointerType::MOUSE);
  }
  engine::Vec2 screenOf(engine::Vec2 plane) const {
    const engine::Vec3 s = Vt::GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(camera, plane);
    return {s.x, s.y};
  }
  static std::string xy(engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
  // Plays "<frame offset> mouse ..." lines from the next frame on, then steps past them.
  void play(const std::vector<std::pair<int, std::string>>& lines, int after = 6) {
    const long long f = app().engine().timeState().frameCount + 1;
    std::string s;
    int last = 0;
    for (const auto& [at, what] : lines) {
      s += std::to_string(f + at) + " mouse " + what + "\n";
      last = std::max(last, at);
    }
    app().input().append(engine::parseInputScript(s, "mouse"));
    step(last + after);
  }
  // Press at `from`, drag to `to` over `moves` frames and release; with 0 moves every event of
  // the drag lands in one frame.
  void drag(engine::Vec2 from, engine::Vec2 to, int moves) {
    engine::ui::PointerInput::current().mouseMove(to);
    if (moves == 0) {
      play({{0, "move " + xy(from)}, {0, "down 0"}, {0, "move " + xy(to)}, {0, "up 0"}});
      return;
    }
    std::vector<std::pair<int, std::string>> lines{{0, "move " + xy(from)}, {1, "down 0"}};
    for (int i = 1; i <= moves; ++i)
      lines.emplace_back(3 + i, "move " + xy(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves))));
    lines.emplace_back(4 + moves, "up 0");
    play(lines);
  }
  // The button stays up while the mouse moves.
  void moveTo(engine::Vec2 at, int frames = 12) {
    const engine::Vec2 from = engine::InputDevices::current().mouse().position();
    std::vector<std::pair<int, std::string>> lines;
    for (int i = 1; i <= frames; ++i)
      lines.emplace_back(i, "move " + xy(from + (at - from) * (static_cast<float>(i) / static_cast<float>(frames))));
    engine::ui::PointerInput::current().mouseMove(at);
    play(lines, 2);
  }
  void clickAt(engine::Vec2 at, int button = 0) {
    engine::ui::PointerInput::current().mouseMove(at);
    play({{0, "move " + xy(at)}, {1, "down " + std::to_string(button)}, {6, "up " + std::to_string(button)}});
  }
  static std::vector<V::VidadeLinkComponent*>& links() { return V::VidadeLinkComponent::linksRegistry().elements; }
  static std::string linkList() {
    std::ostringstream s;
    for (auto* l : links())
      s << "(" << l->getJoint(0)->buildPosition().x << "," << l->getJoint(0)->buildPosition().y << ")-("
        << l->getJoint(1)->buildPosition().x << "," << l->getJoint(1)->buildPosition().y << ") ";
    return s.str();
  }
  static bool linkBetween(engine::Vec2 a, engine::Vec2 b) {
    for (auto* l : links()) {
      const engine::Vec2 p = l->getJoint(0)->buildPosition(), q = l->getJoint(1)->buildPosition();
      if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
  }
  static V::VidadeBuilder& builder() { return *V::VidadeBuilder::instance(); }
  static int remaining() { return V::ConstructionBudgetHandler::instance()->remainingBudget(); }
  static std::size_t previews() { return V::VidadeLinkComponent::previewLinksRegistry().elements.size(); }
  engine::Camera* camera = nullptr;
};

// How fast the player's hand is: the frames a drag's movement takes (0: press, drag and
// release all land in one frame, as in a stalled frame).
struct Speed {
  const char* name;
  int moves;
};
constexpr Speed kSpeeds[] = {{"a hand's drag", 20}, {"a flick", 1}, {"one frame", 0}};

// The first level's bridge as its solution lays it: -4 (anchor), -1, 1, 4 (anchor); wood 100
// a unit, 10 a joint: 820 of 1000.
TEST_F(LevelMouseBuildingTest, DragsPlaceLinksAtEverySpeedAndTheChainEndsOnTheFarAnchor) {
  for (const Speed& speed : kSpeeds) {
    SCOPED_TRACE(speed.name);
    for (auto* l : std::vector<V::VidadeLinkComponent*>(links())) l->destroyElement();
    step(2);
    ASSERT_TRUE(links().empty());
    ASSERT_EQ(remaining(), 1000);

    drag(screenOf({-4, 0}), screenOf({-1, 0}), speed.moves);
    ASSERT_TRUE(linkBetween({-4, 0}, {-1, 0})) << linkList();
    // The next link waits at the end of the placed one, not yet drawn out.
    EXPECT_EQ(builder().buildState(), State::BuildPrepared);
    ASSERT_NE(builder().buildMeta().startJoint.get(), nullptr);
    EXPECT_EQ(builder().buildMeta().startJoint->buildPosition(), engine::Vec2(-1, 0));
    EXPECT_EQ(previews(), 0u);
    EXPECT_EQ(remaining(), 1000 - 310);

    drag(screenOf({-1, 0}), screenOf({1, 0}), speed.moves);
    ASSERT_TRUE(linkBetween({-1, 0}, {1, 0})) << linkList();
    drag(screenOf({1, 0}), screenOf({4, 0}), speed.moves);
    ASSERT_TRUE(linkBetween({1, 0}, {4, 0})) << linkList();
    EXPECT_EQ(links().size(), 3u) << linkList();
    // On the far anchor the chain ends: no red link follows the cursor and the budget shows
    // what the bridge left.
    EXPECT_EQ(builder().buildState(), State::ReadyToBuild);
    moveTo(screenOf({6, 2}));
    EXPECT_EQ(previews(), 0u);
    EXPECT_EQ(remaining(), 180);
    EXPECT_EQ(text("BudgetLeft"), "Budget left: 180 of 1000");
  }
}

TEST_F(LevelMouseBuildingTest, AClickStartsALinkThatFollowsTheCursorUntilTheNextClickAndTheRightButtonStops) {
  // A press and release on the anchor without dragging: the link hangs on the cursor.
  clickAt(screenOf({-4, 0}));
  EXPECT_EQ(builder().buildState(), State::BuildPrepared);
  moveTo(screenOf({-1, 0}));
  EXPECT_EQ(builder().buildState(), State::Building);
  EXPECT_EQ(previews(), 1u);
  EXPECT_TRUE(links().empty()) << "moving with the button up places nothing";
  clickAt(screenOf({-1, 0}));
  ASSERT_TRUE(linkBetween({-4, 0}, {-1, 0})) << linkList();
  // Each placed link starts the next one from its end; clicks go on placing.
  moveTo(screenOf({1, 0}));
  clickAt(screenOf({1, 0}));
  ASSERT_TRUE(linkBetween({-1, 0}, {1, 0})) << linkList();
  moveTo(screenOf({1, 2}));
  EXPECT_EQ(builder().buildState(), State::Building);
  EXPECT_EQ(remaining(), 1000 - 520 - 210) << "the preview and its loose end count while shown";
  // The right button stops: nothing is built, the preview goes and the budget comes back.
  clickAt(screenOf({1, 2}), 1);
  EXPECT_EQ(builder().buildState(), State::ReadyToBuild);
  EXPECT_EQ(previews(), 0u);
  EXPECT_EQ(links().size(), 2u);
  EXPECT_EQ(remaining(), 1000 - 520);
  // Clicked onto the far anchor, the chain ends as well.
  clickAt(screenOf({1, 0}));
  EXPECT_EQ(builder().buildState(), State::BuildPrepared);
  moveTo(screenOf({4, 0}));
  clickAt(screenOf({4, 0}));
  ASSERT_TRUE(linkBetween({1, 0}, {4, 0})) << linkList();
  EXPECT_EQ(builder().buildState(), State::ReadyToBuild);
  EXPECT_EQ(remaining(), 180);
}

TEST_F(LevelMouseBuildingTest, APressOnTheLastJointAndADragFromItGoOnFromThere) {
  drag(screenOf({-4, 0}), screenOf({-2, 0}), 20);
  ASSERT_TRUE(linkBetween({-4, 0}, {-2, 0}));
  // Up to a free joint of the bridge and back onto the start: nothing is built there.
  drag(screenOf({-2, 0}), screenOf({-2, 2}), 20);
  ASSERT_TRUE(linkBetween({-2, 0}, {-2, 2})) << linkList();
  drag(screenOf({-2, 2}), screenOf({-2, 2}) + engine::Vec2{2, 1}, 4);
  EXPECT_EQ(links().size(), 2u) << "a press and release on the start joint builds nothing: " << linkList();
  // A link that ends on a free joint of the bridge goes on from it.
  drag(screenOf({-2, 2}), screenOf({0, 0}), 20);
  ASSERT_TRUE(linkBetween({-2, 2}, {0, 0})) << linkList();
  drag(screenOf({0, 0}), screenOf({-2, 0}), 20);
  ASSERT_TRUE(linkBetween({-2, 0}, {0, 0})) << linkList();
  EXPECT_EQ(builder().buildState(), State::BuildPrepared);
  EXPECT_EQ(builder().buildMeta().startJoint->buildPosition(), engine::Vec2(-2, 0));
  for (auto* l : links()) EXPECT_GT(l->initialLinkLength(), 0.5f) << linkList();
}

// The last link of a bridge may not leave the budget below zero through the joint it makes.
class LevelMouseBuildingTightBudgetTest : public LevelMouseBuildingTest {
 protected:
  int budget() const override { return 205; }
};

TEST_F(LevelMouseBuildingTightBudgetTest, ALinkWhoseNewJointIsNotPaidForIsRefused) {
  // Two units of wood (200) and the joint at its end (10) cost 210.
  drag(screenOf({-4, 0}), screenOf({-2, 0}) + engine::Vec2{0, 0}, 20);
  EXPECT_TRUE(links().empty()) << linkList();
  EXPECT_GE(remaining(), 0);
  step(2);
  EXPECT_EQ(text("BudgetLeft"), "Budget left: 205 of 205");
  // Onto the anchor across costs no joint: one unit less fits.
}

}  // namespace
