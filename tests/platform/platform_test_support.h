// Test support for the platform services: an engine with the framework and platform types,
// a back end whose answers the test scripts (at once, held for the test to give, or never),
// and a facade made with it.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "platform/gamers_network/gamers_network.h"
#include "platform/platform_types.h"

namespace platformtest {

using namespace Vt::GamersNetwork;
using Vt::Essentials::SystemState;

// How the scripted back end answers one kind of call.
enum class Answer { Ok, Error, Refused, Hold };

class ScriptedImplementation : public GamersNetworkImplementationBase {
 public:
  struct Call {
    std::string op;
    std::string id;
    double value = 0;
  };

  Features features = Features::Everything;
  Answer initAnswer = Answer::Ok;
  Answer loadAnswer = Answer::Ok;
  std::vector<AchievementRemoteData> loadData;
  // Answers of the next reports, in order; Ok once used up.
  std::deque<Answer> reportAnswers;
  std::vector<Call> calls;
  std::vector<bool> initUserActions;
  std::vector<ResponsePtr> held;

  std::string implementationId() const override { return "Scripted"; }
  std::string displayName() const override { return "Scripted"; }
  std::string typeName() const override { return "platformtest.ScriptedImplementation"; }
  Features supportedFeatures() const override { return features; }

  void initialize(bool userAction, std::shared_ptr<Response_Initialize> r) override {
    initUserActions.push_back(userAction);
    if (initAnswer == Answer::Refused) r->automaticLoginRefused = true;
    answer(initAnswer, r);
  }
  void deInitialize(ResponsePtr r) override {
    calls.push_back({"deInitialize", "", 0});
    r->setResult(CallResult::Ok);
  }
  void loadAchievements(std::shared_ptr<Response_Achievements> r) override {
    calls.push_back({"load", "", 0});
    r->data = loadData;
    answer(loadAnswer, r);
  }
  void reportAchievement(const std::string& id, float progress, ResponsePtr r) override {
    calls.push_back({"achievement", id, progress});
    answer(next(), r);
  }
  void reportLeaderboardScore(const std::string& id, std::int64_t score, ResponsePtr r) override {
    calls.push_back({"score", id, static_cast<double>(score)});
    answer(next(), r);
  }
  void resetAchievements(ResponsePtr r) override {
    calls.push_back({"reset", "", 0});
    r->setResult(CallResult::Ok);
  }
  void showAchievements(ResponsePtr r) override {
    calls.push_back({"showAchievements", "", 0});
    r->setResult(CallResult::Ok);
  }
  void showLeaderboard(const std::string& id, ResponsePtr r) override {
    calls.push_back({"showLeaderboard", id, 0});
    r->setResult(CallResult::Ok);
  }

  // The calls of one operation, in order.
  std::vector<Call> callsOf(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  // Gives the oldest held answer.
  void release(CallResult result) {
    ASSERT_FALSE(held.empty());
    ResponsePtr r = held.front();
    held.erase(held.begin());
    r->setResult(result);
  }

 private:
  Answer next() {
    if (reportAnswers.empty()) return Answer::Ok;
    Answer a = reportAnswers.front();
    reportAnswers.pop_front();
    return a;
  }
  void answer(Answer a, const ResponsePtr& r) {
    if (a == Answer::Hold) {
      held.push_back(r);
      return;
    }
    r->setResult(a == Answer::Ok ? CallResult::Ok : CallResult::Error);
  }
};

inline RemoteIds scripted(const std::string& id) { return {{"Scripted", id}}; }

class PlatformTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerPlatformTypes(app().types());
    startEmpty();
  }

  // A facade over the back end with achievements "A" (remote "a"), "B" (no remote id) and
  // the boards "Low" (remote "low") and "High" (remote "high").
  GamersNetwork& makeFacade(std::shared_ptr<GamersNetworkImplementationBase> impl, float period = 0.5f) {
    auto& o = engine::SceneObject::create("GamersNetwork");
    o.setActive(false);
    auto& f = o.addComponent<GamersNetwork>();
    f.implementation = std::move(impl);
    f.delayedQueueDeltaTime = period;
    f.achievements = {std::make_shared<Achievement>("A", scripted("a")), std::make_shared<Achievement>("B", RemoteIds{})};
    f.leaderboards = {std::make_shared<Leaderboard>("Low", Leaderboard::LeaderboardType::Lowest_Is_Better, scripted("low")),
                      std::make_shared<Leaderboard>("High", Leaderboard::LeaderboardType::Higher_Is_Better, scripted("high"))};
    o.setActive(true);
    step();
    return f;
  }

  // Frames of one re-send period at the default frame time.
  static int framesOf(float seconds) { return static_cast<int>(seconds * 60.0f) + 2; }
};

}  // namespace platformtest
