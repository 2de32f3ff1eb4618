// The link handler's edits on a real bridge: a toggle keeps the link's id and is one undo
// step, a double tap takes the toggle back before deleting, repeated taps toggle once.
#include "vidade/handlers/vidade_link_handler.h"

#include <gtest/gtest.h>

#include "framework/bindings/root_binding.h"
#include "tests/vidade/support/vidade_test.h"
#include "vidade/catalog/construction_element_registry.h"

namespace vidadetest {
namespace {

// Calls the link handler's press methods directly on a bridge with a single wood link and checks
// the material, the ids and the undo steps that result. The handler acts on whatever link the
// selection binding holds. A toggle puts another link in place of the selected one, so the tests
// fetch it through onlyLink() and select it again before the next press, as a second tap would.
// SetUp builds the link last, which leaves that build as the step just below any toggle.
class LinkSelection final : public Vt::Essentials::RootBinding<engine::Ref<V::VidadeLinkComponent>> {
  ENGINE_TYPE(LinkSelection, "Tests.LinkHandlerLinkSelection", Vt::Essentials::RootBinding<engine::Ref<V::VidadeLinkComponent>>)
 public:
  static void reflect(engine::TypeBuilder<LinkSelection>& t) { (void)t; }
};

class LinkHandlerTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    app().types().add<LinkSelection>();
    steelConfig = makeLinkConfig(3, wood());
    // The test link is 2 long, so steel costs 600 where wood costs 200.
    steelConfig->costs = 300;
    // The two materials name each other as toggle target, so a toggle can go either way. These are
    // plain pointers, and the fixture's shared pointers keep the configs alive.
    woodConfig->toggleTarget = steelConfig.get();
    steelConfig->toggleTarget = woodConfig.get();
    makeBridgeLevel(10000);
    auto& o = engine::SceneObject::create("Handlers");
    // The object stays inactive until its components and the selection binding are in place, so
    // nothing is enabled half wired.
    o.setActive(false);
    auto& registry = o.addComponent<V::ConstructionElementRegistry>();
    registry._availableConstructionElements = {jointConfig, woodConfig, steelConfig};
    o.addComponent<V::VidadeBuilder>();
    selection = &o.addComponent<LinkSelection>();
    handler = &o.addComponent<V::VidadeLinkHandler>();
    handler->selectedLinkBinding = selection;
    // Only the event name is kept. The position and the object are not compared in these tests.
    handler->SceneEvent.add([this](const std::string& id, engine::Vec3, engine::SceneObject*) { events.push_back(id); });
    o.setActive(true);
    step(2);
    drain();
    // Built after the handlers have run for two frames, so they see the link arrive as they would
    // in play.
    link = build({0, 0}, {2, 0});
    ASSERT_NE(link, nullptr);
    linkId = link->elementId();
    select(link);
  }
  // The binding holds a plain pointer: let go of it before the links go.
  void TearDown() override {
    // The check covers a SetUp that stopped before the binding was made.
    if (selection) selection->setImmediate({});
    VidadeTest::TearDown();
  }
  // Cleared first: a new link can take the address of the one it replaced.
  void select(V::VidadeLinkComponent* l) {
    selection->setImmediate({});
    selection->setImmediate(engine::Ref<V::VidadeLinkComponent>(l));
    drain();
  }
  // Returns null for no link and also for more than one, so a non-null result proves that a toggle
  // left no duplicate behind.
  static V::VidadeLinkComponent* onlyLink() { return links().size() == 1 ? links()[0] : nullptr; }
  std::shared_ptr<V::VidadeLinkElementConfig> steelConfig;
  LinkSelection* selection = nullptr;
  V::VidadeLinkHandler* handler = nullptr;
  V::VidadeLinkComponent* link = nullptr;
  std::int32_t linkId = 0;
  std::vector<std::string> events;
};

TEST_F(LinkHandlerTest, AToggleKeepsTheIdsAndOneUndoRestoresTheOldMaterial) {
  // Each joint holds just this one link, and a joint that loses its last link is removed with it.
  // A toggle that swaps links must still end with the same joint ids.
  const std::int32_t j0 = jointAt({0, 0})->elementId();
  const std::int32_t j1 = jointAt({2, 0})->elementId();
  handler->LinkInputDelegator_TogglePressed();
  ASSERT_NE(onlyLink(), nullptr);
  EXPECT_EQ(onlyLink()->linkElementConfig(), steelConfig.get());
  EXPECT_EQ(onlyLink()->elementId(), linkId);
  ASSERT_NE(jointAt({0, 0}), nullptr);
  EXPECT_EQ(jointAt({0, 0})->elementId(), j0);
  EXPECT_EQ(jointAt({2, 0})->elementId(), j1);
  // Comparing the whole list also shows that the event was raised once.
  EXPECT_EQ(events, std::vector<std::string>{"LinkToggledTo"});

  ChangeHistory::undo();
  ASSERT_NE(onlyLink(), nullptr);
  EXPECT_EQ(onlyLink()->linkElementConfig(), woodConfig.get());
  EXPECT_EQ(onlyLink()->elementId(), linkId);
  ChangeHistory::undo();
  EXPECT_TRUE(links().empty()) << "the toggle was one step after the build";
}

TEST_F(LinkHandlerTest, ADoubleTapTakesTheToggleBackAndDeletesTheRestoredLink) {
  handler->LinkInputDelegator_TogglePressed();
  select(onlyLink());
  handler->LinkInputDelegator_TogglePressed();  // the second tap's toggle request: ignored
  ASSERT_NE(onlyLink(), nullptr);
  EXPECT_EQ(onlyLink()->linkElementConfig(), steelConfig.get()) << "toggled once";
  select(onlyLink());
  // The delete first undoes the pending toggle, which brings the wood link back, and then removes
  // that link.
  handler->LinkInputDelegator_DeletePressed();
  EXPECT_TRUE(links().empty());
  // The undone toggle would normally wait to be redone. Recording the deletion clears it, so the
  // player cannot redo a toggle on a link that is gone.
  EXPECT_FALSE(ChangeHistory::canRedo());
  ChangeHistory::undo();
  ASSERT_NE(onlyLink(), nullptr);
  EXPECT_EQ(onlyLink()->linkElementConfig(), woodConfig.get()) << "the deleted link was the restored one";
  ChangeHistory::undo();
  EXPECT_TRUE(links().empty()) << "the toggle left no step: next comes the build";
  EXPECT_FALSE(ChangeHistory::canUndo());
}

TEST_F(LinkHandlerTest, AToggleNoMaterialCanPayForChangesAndRecordsNothing) {
  provider->budget = 200 + 20;  // the wood link and its joints; steel would need 600
  // The count is taken beforehand because the build from SetUp is already in the history.
  const std::size_t before = ChangeHistory::undoCount();
  handler->LinkInputDelegator_TogglePressed();
  ASSERT_NE(onlyLink(), nullptr);
  EXPECT_EQ(onlyLink()->linkElementConfig(), woodConfig.get());
  EXPECT_EQ(ChangeHistory::undoCount(), before);
  EXPECT_TRUE(events.empty());
  // A double tap without a toggle deletes and undoes nothing.
  handler->LinkInputDelegator_DeletePressed();
  EXPECT_TRUE(links().empty());
  // A single undo must bring the link back. Had the delete also undone a step first, the build
  // would have been taken away before it.
  ChangeHistory::undo();
  ASSERT_NE(onlyLink(), nullptr);
  EXPECT_EQ(onlyLink()->linkElementConfig(), woodConfig.get());
}

}  // namespace
}  // namespace vidadetest
