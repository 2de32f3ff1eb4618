#include "framework/ui/interactability/change_predicates.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"

namespace {

using Vt::Essentials::ConditionChangedPredicate;
using Vt::Essentials::ObjectRefenceChangedPredicate;

class ChangePredicateTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
  }
};

// Frames are 1/60 s; a 50 ms interval polls about every third frame.
TEST_F(ChangePredicateTest, ConditionReportsTheFirstAnswerThenOnlyChangesAndNothingAfterCancel) {
  auto& element = engine::SceneObject::create("Panel");
  bool condition = true;
  std::vector<bool> reports;
  ConditionChangedPredicate p(element, [&] { return condition; }, [&](bool v) { reports.push_back(v); }, 50);
  EXPECT_TRUE(reports.empty());  // the first check runs at the scheduler's next run, not at once
  step(2);
  ASSERT_EQ(reports, std::vector<bool>{true});
  step(10);
  EXPECT_EQ(reports, std::vector<bool>{true});  // unchanged answers are not reported
  condition = false;
  step(10);
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
  p.cancel();
  condition = true;
  step(10);
  p.check();
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST_F(ChangePredicateTest, SeveralPredicateHandlersAnswerWithTheLastOne) {
  auto& element = engine::SceneObject::create("Panel");
  std::vector<bool> reports;
  ConditionChangedPredicate p(element, [] { return true; }, [&](bool v) { reports.push_back(v); }, 50);
  // The construction remembered the negation of "true"; the added handler now answers last
  // with false, which matches, so the first check has nothing to report.
  const int token = p.predicate.add([] { return false; });
  step(10);
  EXPECT_TRUE(reports.empty());
  p.predicate.remove(token);
  step(10);
  EXPECT_EQ(reports, std::vector<bool>{true});
}

TEST_F(ChangePredicateTest, PollingEndsWithItsElement) {
  auto& element = engine::SceneObject::create("Panel");
  int checks = 0;
  ConditionChangedPredicate p(element, [&] { return ++checks % 2 == 0; }, [](bool) {}, 0);
  step(3);
  const int before = checks;
  EXPECT_GT(before, 1);
  engine::destroy(element);
  step(5);
  EXPECT_LE(checks, before + 1);  // at most the check of the frame the destroy was requested in
}

TEST_F(ChangePredicateTest, ObjectSelectorReportsNullFirstAndEveryNewReferenceEvenWhenEqual) {
  auto& element = engine::SceneObject::create("Panel");
  std::shared_ptr<int> current;
  std::vector<std::shared_ptr<int>> reports;
  ObjectRefenceChangedPredicate<std::shared_ptr<int>> p(
      element, [&] { return current; }, [&](std::shared_ptr<int> v) { reports.push_back(v); }, 50);
  step(2);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], nullptr);
  current = std::make_shared<int>(5);
  step(10);
  ASSERT_EQ(reports.size(), 2u);
  current = std::make_shared<int>(5);  // equal value, another object
  step(10);
  ASSERT_EQ(reports.size(), 3u);
  step(10);
  EXPECT_EQ(reports.size(), 3u);  // the same reference is not reported again
  p.cancel();
  current = nullptr;
  step(10);
  EXPECT_EQ(reports.size(), 3u);
}

}  // namespace
