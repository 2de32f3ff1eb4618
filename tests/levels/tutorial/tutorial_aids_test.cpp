// The tutorial's pointer placement by where its target lies, its target from a layer state,
// and the ghost bridge: one ghost per free joint and per mapped link, replaced as a whole.
#include <gtest/gtest.h>

#include "engine/core/rect_transform.h"
#include "engine/ui/canvas.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "levels/tutorial/ghost_vidade_handler.h"
#include "levels/tutorial/tutorial_highlight_position.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::GhostVidadeHandler;
using Vt::GameSDK::Levels::TutorialHighlightPosition;
namespace V = Vt::VavaveReriRIZ;

class TutorialAidsTest : public LevelsManagerTest {
 protected:
  void SetUp() override {
    LevelsManagerTest::SetUp();
    start(1);
    auto& o = engine::SceneObject::create("StateManager", &runServices->transform());
    o.setActive(false);
    states = &o.addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings s;
    s.layer = "TutorialHighlight";
    s.state = "";
    s.allowSameStateTransitions = true;
    states->layerDefinitions = {Vt::Essentials::LayerDefinition(s)};
    o.setActive(true);
    step(2);
  }
  Vt::Essentials::StateManager* states = nullptr;
};

TEST_F(TutorialAidsTest, ThePointerSitsBesideItsTargetAwayFromTheBorders) {
  TutorialHighlightPosition h;
  struct Case {
    engine::Vec2 v0, v1;
    engine::Vec2 anchor;
    float angle;
  };
  // Screen rectangle (100,200)-(300,260) in every case; only the viewport position varies.
  const Case cases[] = {
      {{0.05f, 0.05f}, {0.2f, 0.2f}, {300, 260}, 135},   // lower left
      {{0.05f, 0.8f}, {0.2f, 0.95f}, {300, 200}, 45},    // upper left
      {{0.05f, 0.4f}, {0.2f, 0.5f}, {300, 230}, 90},     // left
      {{0.8f, 0.05f}, {0.95f, 0.2f}, {100, 260}, -135},  // lower right
      {{0.8f, 0.8f}, {0.95f, 0.95f}, {100, 200}, -45},   // upper right
      {{0.8f, 0.4f}, {0.95f, 0.5f}, {100, 230}, -90},    // right
      {{0.4f, 0.4f}, {0.5f, 0.5f}, {200, 260}, 180},     // middle: above, pointing down
      {{0.4f, 0.05f}, {0.5f, 0.95f}, {200, 260}, 180},   // bottom and top at once
      {{0.4f, 0.8f}, {0.5f, 0.95f}, {200, 200}, 0},      // near the top only: below, pointing up
  };
  for (const Case& c : cases) {
    const auto p = h.placementFor({100, 200}, {300, 260}, c.v0, c.v1);
    EXPECT_EQ(p.anchor.x, c.anchor.x) << c.v0.x << "," << c.v0.y;
    EXPECT_EQ(p.anchor.y, c.anchor.y) << c.v0.x << "," << c.v0.y;
    EXPECT_EQ(p.angle, c.angle) << c.v0.x << "," << c.v0.y;
  }
}

TEST_F(TutorialAidsTest, TheLayerStateNamesTheTargetAndAnEmptyStateKeepsIt) {
  auto& canvas = engine::SceneObject::create("Canvas");
  canvas.addRectTransform();
  canvas.addComponent<engine::ui::Canvas>();
  auto& button = engine::SceneObject::create("BuildButton", &canvas.transform());
  engine::RectTransform& rt = button.addRectTransform();
  rt.setAnchoredPosition({0, 0});
  rt.setSizeDelta({100, 40});
  auto& arrow = engine::SceneObject::create("Arrow", &canvas.transform());
  arrow.addRectTransform();
  arrow.setActive(false);
  auto& h = arrow.addComponent<TutorialHighlightPosition>();
  arrow.setActive(true);
  step(3);
  EXPECT_EQ(h.CurrentGo(), nullptr);
  states->set("TutorialHighlight", "Canvas/BuildButton");
  step(1);
  ASSERT_EQ(h.CurrentGo(), &button);
  // Without a camera the target counts as mid-screen: the arrow sits on its top edge.
  const auto corners = rt.worldCorners();
  EXPECT_NEAR(arrow.transform().position().x, (corners[0].x + corners[2].x) / 2, 1e-3);
  EXPECT_NEAR(arrow.transform().position().y, corners[2].y, 1e-3);
  states->set("TutorialHighlight", "");
  step(1);
  EXPECT_EQ(h.CurrentGo(), &button);
  states->set("TutorialHighlight", "Canvas/NoSuchButton");
  step(1);
  EXPECT_EQ(h.CurrentGo(), nullptr);
}

// A target missing at first is looked up again only once the hierarchy changed, and then
// found: made later or switched on later.
TEST_F(TutorialAidsTest, ALiveTargetThatAppearsLaterIsFound) {
  auto& canvas = engine::SceneObject::create("Canvas");
  canvas.addRectTransform();
  canvas.addComponent<engine::ui::Canvas>();
  auto& arrow = engine::SceneObject::create("Arrow", &canvas.transform());
  arrow.addRectTransform();
  arrow.setActive(false);
  auto& h = arrow.addComponent<TutorialHighlightPosition>();
  h.liveUpdate = true;
  arrow.setActive(true);
  step(2);
  states->set("TutorialHighlight", "Canvas/Later");
  step(3);
  EXPECT_EQ(h.CurrentGo(), nullptr);

  auto& later = engine::SceneObject::create("Later", &canvas.transform());
  later.addRectTransform().setSizeDelta({50, 20});
  step(1);
  EXPECT_EQ(h.CurrentGo(), &later);

  later.setActive(false);
  step(1);
  EXPECT_EQ(h.CurrentGo(), nullptr);
  later.setActive(true);
  step(1);
  EXPECT_EQ(h.CurrentGo(), &later);
}

TEST_F(TutorialAidsTest, AGhostBridgeShowsFreeJointsAndMappedLinksAndIsReplacedWhole) {
  auto& templates = engine::SceneObject::create("Templates");
  templates.setActive(false);
  auto& jointGhost = engine::SceneObject::create("JointGhost", &templates.transform());
  auto& woodGhost = engine::SceneObject::create("WoodGhost", &templates.transform());
  auto joint = std::make_shared<V::VidadeJointElementConfig>();
  joint->id = 0;
  auto wood = std::make_shared<V::VidadeLinkElementConfig>();
  wood->id = 2;
  auto& o = engine::SceneObject::create("Ghosts");
  o.setActive(false);
  auto& ghosts = o.addComponent<GhostVidadeHandler>();
  ghosts.materialMapping = {{joint, &jointGhost}, {wood, &woodGhost}};
  o.setActive(true);
  step(3);

  // Anchor - J1 - J2 - anchor, plus a link of an unmapped material from J1 to J2.
  const V::SerializedVidadeJoint joints[] = {
      {-1, {-4, 0}, true}, {1, {-2, 0}, false}, {2, {0, 0}, false}, {-2, {2, 0}, true}};
  const V::SerializedVidadeLink links[] = {{2, 10, -1, 1}, {2, 11, 1, 2}, {2, 12, 2, -2}, {7, 13, 1, 2}};
  ghosts.ShowVidade(V::SerializedVidade(joints, links));
  step(1);
  auto group = [] {
    const auto& groups = Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::parentGroups();
    auto it = groups.find(GhostVidadeHandler::InstantiationParentName);
    return it == groups.end() || !it->second ? std::size_t{0} : it->second->transform().children().size();
  };
  EXPECT_EQ(group(), 2u + 3u) << "two free joints, three wooden links";
  // The middle link spans 2 units along x.
  bool spanned = false;
  const auto& groups = Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::parentGroups();
  for (engine::Transform* t : groups.at(GhostVidadeHandler::InstantiationParentName)->transform().children())
    if (t->localScale().x == 2.0f && t->localPosition().x == -2.0f) spanned = true;
  EXPECT_TRUE(spanned);

  const V::SerializedVidadeJoint fewer[] = {{-1, {-4, 0}, true}, {-2, {2, 0}, true}};
  const V::SerializedVidadeLink one[] = {{2, 20, -1, -2}};
  ghosts.ShowVidade(V::SerializedVidade(fewer, one));
  step(1);
  EXPECT_EQ(group(), 1u);
  ghosts.DeleteGhostVidade();
  step(1);
  EXPECT_EQ(group(), 0u);
}

}  // namespace
}  // namespace levelstest
