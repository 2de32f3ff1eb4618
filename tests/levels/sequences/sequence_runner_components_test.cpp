// The button and the debug entry that run a sequence on the scene's script runner: they run it
// unrecorded, the button leaves a running block alone, the debug entry says when there is no
// runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "levels/instruction_machine/instruction_machine_handler_csv.h"
#include "levels/sequences/sequence_components.h"
#include "tests/levels/instruction_machine/machine_fixture.h"

namespace levelstest {
namespace {

using Strings = std::vector<std::string>;
using Vt::GameSDK::Levels::CheatStartSequence;
using Vt::GameSDK::Levels::StartSequenceButton;

// Writes a small CSV script into a temporary directory and has a real runner execute its blocks
// when the button or the debug entry asks for them. SetUp() creates the directory and points
// resources at it, makeRunner() builds the runner on that script, and the tests read the outcome
// from journal and from the runner's current block. Long waits in its Hold row until
// holder->release is set, which leaves time to click while a block is running.
constexpr const char* kScript =
    "Block,Label,Instruction,Parameters\n"
    "Intro,,Rec,intro\n"
    "Story,,Rec,story\n"
    "Long,,Hold,long\n"
    ",,Rec,long done\n";

class SequenceRunnerComponentsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The process id and the test name keep tests that run at the same time out of each other's
    // directory.
    root = std::filesystem::temp_directory_path() /
           ("levels_sequences_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "InstructionScripts");
    std::ofstream(root / "InstructionScripts" / "Main.csv") << kScript;
    resources.setRoot(root);
  }
  void TearDown() override {
    MachineTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  InstructionMachineHandler_CSV& makeRunner() {
    auto& o = engine::SceneObject::create("Script", &services->transform());
    o.setActive(false);
    // Sources, resources and both handlers are set up while the object is inactive, so they are
    // there when the runner wakes.
    auto& r = o.addComponent<InstructionMachineHandler_CSV>();
    r.instructionBlocksSources = {"InstructionScripts/Main"};
    r.setResources(&resources);
    handlerParent = &o.transform();
    rec();
    holder = &hold();
    o.setActive(true);
    step(3);
    return r;
  }
  StartSequenceButton& button(const std::string& sequence) {
    auto& b = engine::SceneObject::create("Start " + sequence, &services->transform()).addComponent<StartSequenceButton>();
    b.sequenceName = sequence;
    step(2);
    return b;
  }

  std::filesystem::path root;
  engine::BuiltinResources resources;
  HoldHandler* holder = nullptr;
};

TEST_F(SequenceRunnerComponentsTest, TheButtonRunsItsSequenceOnlyWhileNoneRuns) {
  InstructionMachineHandler_CSV& runner = makeRunner();
  StartSequenceButton& story = button("Story");
  StartSequenceButton& longer = button("Long");
  story.click();
  // There is no step between click and check: a block without a wait runs to its end within the
  // click.
  EXPECT_EQ(journal, Strings{"Rec:story"});
  EXPECT_TRUE(runner.idle());

  longer.click();
  EXPECT_EQ(runner.currentExecutingBlock(), std::optional<std::string>("Long"));
  story.click();
  step();
  EXPECT_EQ(runner.currentExecutingBlock(), std::optional<std::string>("Long")) << "the running block goes on";
  EXPECT_NOT_LOGGED(log(), "Already executing InstructionBlock");
  holder->release = true;
  step(2);
  // The last row names no block and so belongs to Long; its Rec follows once the hold is released.
  // The second click on Story left no entry.
  EXPECT_EQ(journal, (Strings{"Rec:story", "hold:long", "Rec:long done"}));
  EXPECT_TRUE(runner.idle());
}

TEST_F(SequenceRunnerComponentsTest, TheDebugEntryRunsItsSequenceOrSaysThereIsNoRunner) {
  auto& cheat = engine::SceneObject::create("Cheats", &services->transform()).addComponent<CheatStartSequence>();
  EXPECT_EQ(cheat.sequenceName, "Intro");
  cheat.StartSequence();
  EXPECT_LOGGED(log(), "[CheatStartSequence] No InstructionMachineHandler_CSV found");

  makeRunner();
  // The same component finds the runner now, so the earlier miss is not remembered.
  cheat.StartSequence();
  EXPECT_EQ(journal, Strings{"Rec:intro"});
}

}  // namespace
}  // namespace levelstest
