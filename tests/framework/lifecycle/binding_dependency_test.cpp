// How the lifecycle treats bindings among its dependencies: started but never awaited, and
// unbound ones never count as changed.
#include <gtest/gtest.h>

#include "framework/contracts/binding_interface.h"
#include "framework/routines/yield.h"
#include "tests/framework/lifecycle/framework_test_support.h"

namespace fwtest {
namespace {

using Vt::Essentials::IBinding;
using Vt::Essentials::OnBindingDataChanged;
using Vt::Essentials::Yield;
using Vt::Essentials::yieldOf;
using Vt::Essentials::YieldState;

// Opened by no test, which keeps FakeBinding in its start-up. Both gates are globals so that
// captureless coroutine lambdas and awakeEx can reach them.
std::shared_ptr<Yield> gNever;
std::shared_ptr<Yield> gGateOther;

// A minimal binding whose own start-up never finishes.
class FakeBinding : public InitializationBehaviour<>, public IBinding {
  ENGINE_TYPE(FakeBinding, "Tests.FakeBinding", InitializationBehaviour<>)
 public:
  // Set directly by a test to choose what the lifecycle sees through IBinding.
  bool bound = true;
  bool changing = false;
  void subscribeOnDataChanged(OnBindingDataChanged) override {}
  void unsubscribeOnDataChanged(OnBindingDataChanged) override {}
  bool isBound() const override { return bound; }
  bool isChanging() const override { return changing; }

 protected:
  // Leaves out the base routine and waits on gNever, so a component that awaited this binding
  // would hang in Yielding.
  engine::Routine awakeEx() override { co_yield yieldOf(gNever); }
};

class BindingDependencyTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    app().types().add<FakeBinding>();
    // Must exist before awakeEx can run, because that routine reads the global when it starts.
    gNever = std::make_shared<Yield>();
    auto& o = engine::SceneObject::create("Value", services());
    binding = &o.addComponent<FakeBinding>();
    binding->setInjectName("Value");
  }
  FakeBinding* binding = nullptr;
};

TEST_F(BindingDependencyTest, BindingIsStartedByItsLookupButNotAwaited) {
  gGateOther = std::make_shared<Yield>();
  // A service that is not a binding, held back by its own gate. It gives A something it really has
  // to wait for.
  makeService("Other", [](Probe& p) -> engine::Routine {
    co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), yieldOf(gGateOther)};
  });
  Probe& a = makeProbe("A", nullptr, true, [](Probe& p) -> engine::Routine {
    FakeBinding* b = nullptr;
    Probe* other = nullptr;
    co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), p.getService<FakeBinding>(b, "Value"),
                                                p.getService<Probe>(other, "Other")};
    p.note("set-up");
  });
  EXPECT_EQ(binding->state(), YieldState::Yielding) << "the lookup started it";
  // A is held by "Other" alone; opening that gate finishes A although the binding is still
  // Yielding.
  EXPECT_EQ(a.state(), YieldState::Yielding);
  gGateOther->setDone();
  EXPECT_EQ(a.state(), YieldState::Done) << "the binding's own start-up was not awaited";
  ASSERT_NE(a.dependencies(), nullptr);
  // Not being awaited does not keep the binding out of the recorded dependencies: it counts along
  // with "Other".
  EXPECT_EQ(a.dependencies()->size(), 2u);
}

TEST_F(BindingDependencyTest, UnboundBindingNeverCountsAsChangedNorChanging) {
  std::vector<std::pair<bool, bool>> seen;
  Probe& a = makeProbeInactive("A");
  a.body = [](Probe& p) -> engine::Routine {
    FakeBinding* b = nullptr;
    co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), p.getService<FakeBinding>(b, "Value")};
  };
  // Captures the test's locals by reference, which works because the refresh runs while the test
  // body is still active.
  a.onRefresh = [&](Probe& p) { seen.emplace_back(p.hasChanged(binding), p.isChanging(binding)); };
  // Set before activation, so the first refresh already sees the binding as unbound. That refresh
  // reports ordinary services as changed, which makes the false below meaningful.
  binding->bound = false;
  a.sceneObject().setActive(true);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(false, false));
  // The unbound binding is the one looked-up dependency, and it is enough to make the overall
  // answer false.
  EXPECT_FALSE(a.areAllDependenciesBoundForTest());
}

}  // namespace
}  // namespace fwtest
