// Building the first level's bridge with the raw mouse as a player does, through the input
// script: drags at a hand's speed and drags whose events all land in one frame, click-to-place
// chains, the chain ending on the far anchor, the right button stopping, and the budget never
// going below zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/level_view.h"
#include "engine/input/input_script.h"
#include "engine/input/input_devices.h"
#include "engine/loop/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "input/plane/construction_plane.h"
#include "input/pointer/pointer_type_manager.h"
#include "tests/app/support/level_scene_test.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/budget/fixed_budget_provider.h"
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
  void SetUp() override {
    EngineTest::SetUp();
    app::testing::LevelSceneOptions options;
    // A budget of our own: prices are the material table's, read back below.
    options.patchLevel = [](std::string text) {
      const std::string key = "\"budget\": ";
      if (const std::size_t at = text.find(key); at != std::string::npos) {
        const std::size_t digits = text.find_first_not_of("0123456789", at + key.size());
        text.replace(at + key.size(), digits - at - key.size(), std::to_string(kBudget));
      }
      return text;
    };
    bootToMainMenu(options);
    enterLevelFromMenu();
    camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
    ASSERT_TRUE(materials && materials->road && materials->joint);
    plank = materials->road->actualBuildCosts(2.0f);
    joint = materials->joint->costs;
    ASSERT_GE(materials->road->maxBuildLength, 2.0f);
    // A player's mouse wanders over the screen first: the game takes it for a mouse (not a
    // finger) once it has moved for a moment.
    moveTo(screenOf({-6, 3}), 45);
    ASSERT_EQ(Vt::GameSDK::PlayerInput::PointerTypeManager::LastPointerType(), Vt::GameSDK::PlayerInput::PointerType::MOUSE);
  }
  static constexpr int kBudget = 5000;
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
  int plank = 0;  // a two-unit plank of the level's road material
  int joint = 0;  // a joint made at a plank's free end
};

// How fast the player's hand is: the frames a drag's movement takes (0: press, drag and
// release all land in one frame, as in a stalled frame).
struct Speed {
  const char* name;
  int moves;
};
constexpr Speed kSpeeds[] = {{"a hand's drag", 20}, {"a flick", 1}, {"one frame", 0}};

// The first level's gap, anchor to anchor from -4 to 4, in two-unit planks.
TEST_F(LevelMouseBuildingTest, DragsPlaceLinksAtEverySpeedAndTheChainEndsOnTheFarAnchor) {
  for (const Speed& speed : kSpeeds) {
    SCOPED_TRACE(speed.name);
    for (auto* l : std::vector<V::VidadeLinkComponent*>(links())) l->destroyElement();
    step(2);
    ASSERT_TRUE(links().empty());
    ASSERT_EQ(remaining(), kBudget);

    drag(screenOf({-4, 0}), screenOf({-2, 0}), speed.moves);
    ASSERT_TRUE(linkBetween({-4, 0}, {-2, 0})) << linkList();
    // The next link waits at the end of the placed one, not yet drawn out.
    EXPECT_EQ(builder().buildState(), State::BuildPrepared);
    ASSERT_NE(builder().buildMeta().startJoint.get(), nullptr);
    EXPECT_EQ(builder().buildMeta().startJoint->buildPosition(), engine::Vec2(-2, 0));
    EXPECT_EQ(previews(), 0u);
    EXPECT_EQ(remaining(), kBudget - plank - joint);

    for (float x : {-2.0f, 0.0f, 2.0f}) {
      drag(screenOf({x, 0}), screenOf({x + 2, 0}), speed.moves);
      ASSERT_TRUE(linkBetween({x, 0}, {x + 2, 0})) << linkList();
    }
    EXPECT_EQ(links().size(), 4u) << linkList();
    // On the far anchor the chain ends: no red link follows the cursor and the budget shows
    // what the bridge left.
    EXPECT_EQ(builder().buildState(), State::ReadyToBuild);
    moveTo(screenOf({6, 2}));
    EXPECT_EQ(previews(), 0u);
    const int left = kBudget - 4 * plank - 3 * joint;
    EXPECT_EQ(remaining(), left);
    EXPECT_EQ(text("BudgetLeft"), "Budget left: " + std::to_string(left) + " of " + std::to_string(kBudget));
  }
}

TEST_F(LevelMouseBuildingTest, AClickStartsALinkThatFollowsTheCursorUntilTheNextClickAndTheRightButtonStops) {
  // A press and release on the anchor without dragging: the link hangs on the cursor.
  clickAt(screenOf({-4, 0}));
  EXPECT_EQ(builder().buildState(), State::BuildPrepared);
  moveTo(screenOf({-2, 0}));
  EXPECT_EQ(builder().buildState(), State::Building);
  EXPECT_EQ(previews(), 1u);
  EXPECT_TRUE(links().empty()) << "moving with the button up places nothing";
  clickAt(screenOf({-2, 0}));
  ASSERT_TRUE(linkBetween({-4, 0}, {-2, 0})) << linkList();
  // Each placed link starts the next one from its end; clicks go on placing.
  moveTo(screenOf({0, 0}));
  clickAt(screenOf({0, 0}));
  ASSERT_TRUE(linkBetween({-2, 0}, {0, 0})) << linkList();
  moveTo(screenOf({0, 2}));
  EXPECT_EQ(builder().buildState(), State::Building);
  EXPECT_EQ(remaining(), kBudget - 3 * (plank + joint)) << "the preview and its loose end count while shown";
  // The right button stops: nothing is built, the preview goes and the budget comes back.
  clickAt(screenOf({0, 2}), 1);
  EXPECT_EQ(builder().buildState(), State::ReadyToBuild);
  EXPECT_EQ(previews(), 0u);
  EXPECT_EQ(links().size(), 2u);
  EXPECT_EQ(remaining(), kBudget - 2 * (plank + joint));
  // Clicked on to the far anchor, the chain ends as well.
  clickAt(screenOf({0, 0}));
  EXPECT_EQ(builder().buildState(), State::BuildPrepared);
  for (float x : {2.0f, 4.0f}) {
    moveTo(screenOf({x, 0}));
    clickAt(screenOf({x, 0}));
    ASSERT_TRUE(linkBetween({x - 2, 0}, {x, 0})) << linkList();
  }
  EXPECT_EQ(builder().buildState(), State::ReadyToBuild);
  EXPECT_EQ(remaining(), kBudget - 4 * plank - 3 * joint);
}

TEST_F(LevelMouseBuildingTest, APressOnTheLastJointAndADragFromItGoOnFromThere) {
  drag(screenOf({-4, 0}), screenOf({-2, 0}), 20);
  ASSERT_TRUE(linkBetween({-4, 0}, {-2, 0}));
  drag(screenOf({-2, 0}), screenOf({-2, 2}), 20);
  ASSERT_TRUE(linkBetween({-2, 0}, {-2, 2})) << linkList();
  // Out and back onto the start joint before the release: nothing is built there.
  {
    const engine::Vec2 from = screenOf({-2, 2}), away = screenOf({-1, 3});
    play({{0, "move " + xy(from)}, {1, "down 0"}, {4, "move " + xy(away)}, {8, "move " + xy(from)}, {12, "up 0"}});
  }
  EXPECT_EQ(links().size(), 2u) << linkList();
  for (auto* l : links()) EXPECT_GT(l->initialLinkLength(), 0.5f) << linkList();
  // A link that ends on a free joint of the bridge goes on from it.
  drag(screenOf({-2, 2}), screenOf({0, 0}), 20);
  ASSERT_TRUE(linkBetween({-2, 2}, {0, 0})) << linkList();
  drag(screenOf({0, 0}), screenOf({-2, 0}), 20);
  ASSERT_TRUE(linkBetween({-2, 0}, {0, 0})) << linkList();
  EXPECT_EQ(builder().buildState(), State::BuildPrepared);
  EXPECT_EQ(builder().buildMeta().startJoint->buildPosition(), engine::Vec2(-2, 0));
}

TEST_F(LevelMouseBuildingTest, ALinkWhoseNewJointIsNotPaidForIsRefused) {
  // One short of a plank and the joint at its end.
  auto* provider = engine::findObjectOfType<V::FixedBudgetProvider>();
  ASSERT_NE(provider, nullptr);
  provider->budget = plank + joint - 1;
  drag(screenOf({-4, 0}), screenOf({-2, 0}), 20);
  EXPECT_TRUE(links().empty()) << linkList();
  EXPECT_EQ(remaining(), plank + joint - 1) << "never below zero";
  step(2);
  EXPECT_EQ(text("BudgetLeft"), "Budget left: " + std::to_string(plank + joint - 1) + " of " + std::to_string(plank + joint - 1));
  // Paid in full, it is built and leaves nothing.
  provider->budget = plank + joint;
  drag(screenOf({-4, 0}), screenOf({-2, 0}), 20);
  EXPECT_TRUE(linkBetween({-4, 0}, {-2, 0})) << linkList();
  EXPECT_EQ(remaining(), 0);
}

}  // namespace
