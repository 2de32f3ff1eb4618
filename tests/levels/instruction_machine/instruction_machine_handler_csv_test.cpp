/*
 * Runs the CSV script runner as a whole, from a script file on disk to the report that a block has
 * finished or was aborted. Each test writes its script into its own temporary content folder, and
 * makeRunner builds the runner with its handlers as children and starts it. The journal shows
 * which instructions ran, results shows what the callbacks were told, and the ScriptActive layer
 * shows whether the runner considers itself busy. Blocks without a wait are over when the request
 * returns; those with Hold need the release flag and some steps.
 */
#include "levels/instruction_machine/instruction_machine_handler_csv.h"

#include <filesystem>
#include <fstream>

#include "scenes/fader/scene_fader.h"
#include "tests/levels/instruction_machine/machine_fixture.h"

namespace levelstest {
namespace {

using Strings = std::vector<std::string>;

// Quick and Skips run through at once, while Waits stops at Hold between two records. The second
// row of Quick repeats Rec and so notes b. The label #off marks a row to be passed over.
constexpr const char* kScript =
    "Block,Label,Instruction,Parameters\n"
    "Quick,,Rec,a\n"
    ",,,b\n"
    "Waits,,Rec,w1\n"
    ",,Hold,h\n"
    ",,Rec,w2\n"
    "Skips,,Rec,s1\n"
    ",#off,Rec,never\n"
    ",,Rec,s2\n"
    "ReadsState,,Probe,\n";

// Notes the layer state the runner holds while a block runs.
class ProbeHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(ProbeHandler, "Tests.ProbeHandler", CoroutineInstructionHandler)

 public:
  Vt::Essentials::StateManager* states = nullptr;
  std::string seen;
  engine::Routine execute(Machine* machine, Instruction) override {
    // Read while the block runs, because the runner clears the state again before a request for
    // such a short block returns.
    seen = states->getState("ScriptActive");
    advance(*machine);
    co_return;
  }
};

class ScriptRunnerTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Process id and test name keep tests that run at the same time out of each other's folders.
    root = std::filesystem::temp_directory_path() / ("levels_scripts_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "InstructionScripts");
    // The temporary stream is closed at the end of the statement, so the script is complete on
    // disk before the runner reads it.
    std::ofstream(root / "InstructionScripts" / "Main.csv") << kScript;
    resources.setRoot(root);
  }
  void TearDown() override {
    MachineTest::TearDown();
    std::error_code ec;
    // The error code overload does not throw if the folder can't be removed, so cleaning up can't
    // fail a test.
    std::filesystem::remove_all(root, ec);
  }

  InstructionMachineHandler_CSV& makeRunner(std::vector<std::string> sources = {"InstructionScripts/Main"}) {
    auto& o = engine::SceneObject::create("Script", &services->transform());
    // Stays inactive until sources, state name, resources and handlers are in place, so that
    // start-up finds them complete.
    o.setActive(false);
    auto& r = o.addComponent<InstructionMachineHandler_CSV>();
    r.instructionBlocksSources = std::move(sources);
    r.instructionMachineActiveState = "ScriptActive";
    r.setResources(&resources);
    // Has to be set before rec, hold and handler are called: it makes the new handler objects
    // children of the runner instead of the services.
    handlerParent = &o.transform();
    rec();
    holder = &hold();
    probe = &handler<ProbeHandler>("Probe");
    probe->states = stateManager;
    o.setActive(true);
    step(3);
    return r;
  }

  std::function<void(const std::string&, bool)> note() {
    return [this](const std::string& n, bool finished) { results.push_back(n + (finished ? ":done" : ":aborted")); };
  }

  std::filesystem::path root;
  engine::BuiltinResources resources;
  HoldHandler* holder = nullptr;
  ProbeHandler* probe = nullptr;
  Strings results;
};

TEST_F(ScriptRunnerTest, ABlockThatNeverWaitsIsReportedBeforeTheRequestReturns) {
  auto& runner = makeRunner();
  // Rec, Hold and Probe. The runner is not given the fixture's list, so it must have found them
  // itself.
  ASSERT_EQ(runner.handlers().size(), 3u);
  runner.executeInstructionBlock("Quick", note());
  EXPECT_EQ(journal, (Strings{"Rec:a", "Rec:b"}));
  EXPECT_EQ(results, (Strings{"Quick:done"}));
  EXPECT_TRUE(runner.idle());
  EXPECT_EQ(stateManager->getState("ScriptActive"), "");

  // A request without a callback is allowed.
  runner.executeInstructionBlock("ReadsState", nullptr);
  EXPECT_EQ(probe->seen, "1");
  EXPECT_EQ(stateManager->getState("ScriptActive"), "");
}

TEST_F(ScriptRunnerTest, OneBlockAtATimeAndUnknownBlocksCallNothing) {
  auto& runner = makeRunner();
  runner.executeInstructionBlock("Waits", note());
  ASSERT_FALSE(runner.idle());
  EXPECT_EQ(runner.currentExecutingBlock().value_or(""), "Waits");
  EXPECT_EQ(stateManager->getState("ScriptActive"), "1");

  // A second request is refused at once and its own callback gets false, while the block already
  // running goes on.
  runner.executeInstructionBlock("Quick", note());
  EXPECT_TRUE(log().contains("[InstructionMachineHandler_CSV] Already executing InstructionBlock!"));
  EXPECT_EQ(results, (Strings{"Quick:aborted"}));
  EXPECT_TRUE(machine->isRunning());

  holder->release = true;
  step(2);
  EXPECT_EQ(journal, (Strings{"Rec:w1", "hold:h", "Rec:w2"}));
  EXPECT_EQ(results, (Strings{"Quick:aborted", "Waits:done"}));

  runner.executeInstructionBlock("Nope", note());
  EXPECT_TRUE(log().contains("[InstructionMachineHandler_CSV] Block with name Nope not found."));
  // Still two results: an unknown name is only logged and its callback is not called.
  EXPECT_EQ(results.size(), 2u);
  EXPECT_TRUE(runner.idle());
}

TEST_F(ScriptRunnerTest, ASceneChangeAbortsTheWaitingBlock) {
  auto& runner = makeRunner();
  runner.executeInstructionBlock("Waits", note());
  step(2);
  // The abort happens inside this call; the checks below run before another step.
  Vt::GameSDK::SceneFader::WillChangeScene("MainMenu");
  EXPECT_EQ(results, (Strings{"Waits:aborted"}));
  EXPECT_TRUE(runner.idle());
  EXPECT_EQ(stateManager->getState("ScriptActive"), "");
  const int resumed = holder->resumed;
  // Releasing the hold after the abort must have no effect. An unchanged resumed count shows that
  // the coroutine is not continued, and the missing Rec:w2 that the block isn't either.
  holder->release = true;
  step(3);
  EXPECT_EQ(holder->resumed, resumed);
  EXPECT_EQ(journal, (Strings{"Rec:w1", "hold:h"}));
}

// The sequence queue starts its next block inside the end report of the previous one.
TEST_F(ScriptRunnerTest, ABlockStartedFromAnEndReportRunsEachInstructionOnce) {
  auto& runner = makeRunner();
  runner.executeInstructionBlock("Quick", [&](const std::string& n, bool finished) {
    results.push_back(n + (finished ? ":done" : ":aborted"));
    // Works only if the runner is free before it reports the end. It also must not reset its state
    // after the callback, or it would clear the block just started; the checks below cover both.
    runner.executeInstructionBlock("Waits", note());
  });
  EXPECT_EQ(journal, (Strings{"Rec:a", "Rec:b", "Rec:w1", "hold:h"}));
  EXPECT_EQ(runner.currentExecutingBlock().value_or(""), "Waits");
  EXPECT_EQ(stateManager->getState("ScriptActive"), "1");
  holder->release = true;
  step(2);
  EXPECT_EQ(journal, (Strings{"Rec:a", "Rec:b", "Rec:w1", "hold:h", "Rec:w2"}));
  EXPECT_EQ(results, (Strings{"Quick:done", "Waits:done"}));
}

TEST_F(ScriptRunnerTest, ASkipLabelIsPassedOver) {
  auto& runner = makeRunner();
  runner.executeInstructionBlock("Skips", note());
  EXPECT_EQ(journal, (Strings{"Rec:s1", "Rec:s2"}));
  EXPECT_EQ(results, (Strings{"Skips:done"}));
}

TEST_F(ScriptRunnerTest, ScriptsComeOnlyFromTheBundledContent) {
  // Lies just outside the content root, so "../Escaped" names a file that exists and its refusal
  // can't be mistaken for a missing file.
  std::ofstream(root.parent_path() / "Escaped.csv") << kScript;
  auto& runner = makeRunner({"../Escaped", "/etc/passwd", "InstructionScripts/Main"});
  EXPECT_EQ(log().count("is not in the game's content"), 2);
  runner.executeInstructionBlock("Quick", note());
  EXPECT_EQ(results, (Strings{"Quick:done"})) << "the bundled script still loads";
  // TearDown removes only the root folder, so this file beside it has to be deleted here.
  std::filesystem::remove(root.parent_path() / "Escaped.csv");
}

}  // namespace
}  // namespace levelstest
