/*
 * Drives a scene change through the fader frame by frame and checks what is visible from outside:
 * the announcement, the fade state and value, the active scene, and the overlay and state layer
 * that follow them. A request is announced at once, the screen then fades to fully covered, the
 * scene is loaded, and the fader clears after that. The fixture keeps the fader alive across scene
 * loads and fixes the frame time at 0.1 s, so the expected values depend on exact step counts.
 */
#include "scenes/fader/scene_fader.h"

#include <gtest/gtest.h>

#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "scenes/fader/scene_fader_presenters.h"
#include "tests/scenes/scene_test_support.h"

namespace scenetest {
namespace {

using Vt::GameSDK::SceneFader;
using Fade = SceneFader::FadeState;

class SceneFaderTest : public SceneFileTest {
 protected:
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c;
    c.frameTime = 0.1;  // the default fade-out of 0.2 s takes two frames
    return c;
  }
  void SetUp() override {
    SceneFileTest::SetUp();
    app().scenes().add("Next", [](engine::SceneBuilder& b) { b.create("NextRoot"); });
    app().scenes().add("Other", [](engine::SceneBuilder& b) { b.create("OtherRoot"); });
    auto& o = engine::SceneObject::create("Fader");
    fader = &o.addComponent<SceneFader>();
    // The fader starts the load that replaces its own scene, so it has to outlive that scene to
    // finish the change and clear the screen.
    engine::keepAcrossScenes(o);
    SceneFader::WillChangeScene.add([this](const std::string& s) { announced.push_back(s); });
    step(2);
  }
  std::string active() { return app().sceneManager().activeScene().name(); }
  SceneFader* fader = nullptr;
  std::vector<std::string> announced;
};

TEST_F(SceneFaderTest, AChangeAnnouncesFadesOutLoadsAndClearsWhenThatSceneIsLoaded) {
  fader->loadScene("Next");
  EXPECT_EQ(announced, std::vector<std::string>{"Next"});
  EXPECT_EQ(fader->fadeState(), Fade::FadingOut);
  // The state changes within the call, but the value moves with frame time, so it is still 0
  // before the first step.
  EXPECT_EQ(fader->fadeValueNormalized(), 0.0f);
  // Requests while not clear are dropped without a word.
  engine::Task<void> dropped = fader->loadSceneAsync("Other");
  EXPECT_TRUE(dropped.isCompleted());
  EXPECT_EQ(announced.size(), 1u);
  step();
  EXPECT_EQ(fader->fadeState(), Fade::FadingOut);
  // One frame of 0.1 s out of the 0.2 s fade gives 0.5; the second frame reaches 1 and ends the
  // fade.
  EXPECT_NEAR(fader->fadeValueNormalized(), 0.5f, 1e-5f);
  step();
  EXPECT_EQ(fader->fadeState(), Fade::FadedOut);
  EXPECT_EQ(fader->fadeValueNormalized(), 1.0f);
  // Covering the screen and finishing the load fall in different frames, so the scene is checked
  // one step after FadedOut.
  step();
  EXPECT_EQ(active(), "Next");
  EXPECT_EQ(fader->fadeState(), Fade::FadedIn);
  EXPECT_EQ(fader->fadeValueNormalized(), 0.0f);
  EXPECT_EQ(fader->currentlyLoadedScene(), "Next");
}

TEST_F(SceneFaderTest, AnAdditiveLoadOfAnotherSceneLeavesTheScreenCovered) {
  fader->fadeOutDuration = 0.0f;
  fader->loadScene("Next");
  EXPECT_EQ(fader->fadeState(), Fade::FadedOut);  // no frame passes without a fade-out
  EXPECT_EQ(fader->fadeValueNormalized(), 1.0f);
  // This second load is requested while the change to Next is still pending and the screen is
  // covered. The fader's clear state is checked together with Next being the active scene, not
  // Other.
  app().sceneManager().loadScene("Other", engine::LoadMode::Additive);
  step();
  EXPECT_EQ(active(), "Next");
  EXPECT_EQ(fader->fadeState(), Fade::FadedIn);
  step();
}

TEST_F(SceneFaderTest, ASceneNotInTheBuildIsRefusedAndTheFaderStaysUsable) {
  fader->loadScene("Nowhere");
  EXPECT_LOGGED(log(), "[SceneFader] Scene \"Nowhere\" is not in the build; not changing scene");
  // The refusal comes before the announcement, so listeners do not prepare for a change that will
  // not happen, and the state stays clear for the next request.
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(fader->fadeState(), Fade::FadedIn);
  fader->loadScene("Next");
  step(4);
  EXPECT_EQ(active(), "Next");
}

TEST_F(SceneFaderTest, TheOverlayAndTheLayerFollowTheFade) {
  auto& root = engine::SceneObject::create("UI");
  root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
  auto& statesObject = engine::SceneObject::create("States", &root.transform());
  // The object stays inactive while the manager is added and configured, so the layer definitions
  // are in place when it is activated.
  statesObject.setActive(false);
  auto& sm = statesObject.addComponent<Vt::Essentials::StateManager>();
  Vt::Essentials::LayerDefinitionSettings layer;
  layer.layer = "SceneFader";
  sm.layerDefinitions = {Vt::Essentials::LayerDefinition(layer)};
  statesObject.setActive(true);
  auto& overlay = engine::SceneObject::create("Overlay", &root.transform());
  auto& group = overlay.addComponent<engine::ui::CanvasGroup>();
  // 0.3 is neither the clear nor the covered value, so reading 0 after the steps proves that the
  // setter wrote it.
  group.alpha = 0.3f;
  overlay.addComponent<Vt::GameSDK::SceneFaderAlphaSetter>();
  overlay.addComponent<Vt::GameSDK::SceneFaderLayerSetter>();
  step(3);
  EXPECT_EQ(group.alpha, 0.0f);
  // The overlay and the state manager must survive the change too, because they are checked again
  // after Next has been loaded.
  engine::keepAcrossScenes(root);
  fader->fadeOutDuration = 0.4f;
  fader->loadScene("Next");
  // Published at the end of the frame, refreshed by the next drain.
  ASSERT_TRUE(app().stepUntil([&] { return group.alpha > 0.0f; }, 3));
  // At 0.1 s a frame a 0.4 s fade gains 0.25 per frame, so the first value seen may be 0.25 or 0.5
  // but not more.
  EXPECT_LE(group.alpha, 0.5f + 1e-5f);
  EXPECT_EQ(sm.getState("SceneFader"), "Fading");
  // Six frames leave room for the rest of the fade, the load and the delayed publishing of the
  // cleared state.
  step(6);
  EXPECT_EQ(group.alpha, 0.0f);
  EXPECT_EQ(sm.getState("SceneFader"), "");
}

TEST_F(SceneFaderTest, TheButtonForwardsItsSceneName) {
  auto& o = engine::SceneObject::create("Button");
  o.addComponent<engine::ui::Button>();
  auto& b = o.addComponent<Vt::GameSDK::SceneFader_LoadSceneButton>();
  b.sceneName = "Next";
  step(2);
  // No step follows the click: the announcement has to be made within the call itself.
  b.click();
  EXPECT_EQ(announced, std::vector<std::string>{"Next"});
}

}  // namespace
}  // namespace scenetest
