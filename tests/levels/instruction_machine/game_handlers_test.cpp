// The game's own instructions that reach audio, the camera and bindings: each moves on in the
// same frame, and the failures the scripts may hit stall the block with a logged error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bindings/root_bindings.h"
#include "levels/instruction_machine/handlers/audio_instruction_handlers.h"
#include "levels/instruction_machine/handlers/camera_input_instruction_handlers.h"
#include "levels/instruction_machine/handlers/game_audio.h"
#include "levels/instruction_machine/handlers/lookup_binding_instruction_handlers.h"
#include "tests/levels/instruction_machine/machine_fixture.h"

namespace levelstest {
namespace {

using Strings = std::vector<std::string>;
using Vt::GameSDK::InstructionMachine::GameAudio;
using Vt::GameSDK::InstructionMachine::IGameAudio;

// Notes the calls as text in one list, so a test can compare both their order and their ids.
class FakeAudio : public IGameAudio {
 public:
  void play(const std::string& id) override { calls.push_back("play " + id); }
  void stop(const std::string& id) override { calls.push_back("stop " + id); }
  void playCustomMusic(const std::string& id) override { calls.push_back("music " + id); }
  void restoreMusic() override { calls.push_back("restore"); }
  Strings calls;
};

// Like the framework tests' fixture, but start takes name and parameters as separate texts, so no
// row has to be split and labels stay empty.
class GameHandlersTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    rec();
  }
  void TearDown() override {
    // The installed audio is a local variable of the test body and is gone by now, so the global
    // pointer to it must not outlive the test.
    GameAudio::install(nullptr);
    MachineTest::TearDown();
  }
  void start(const std::vector<std::pair<std::string, std::string>>& rows) {
    list.clear();
    for (const auto& [name, params] : rows) list.push_back({static_cast<int>(list.size()) + 2, "", name, params});
    run(list);
  }
  // Configured before its start-up, which builds the lookup.
  StringToIntBindingCoroutineInstructionHandler& stringToInt(
      std::vector<StringToIntBindingCoroutineInstructionHandler::StringIntPair> mapping) {
    auto& o = engine::SceneObject::create("Handler StringToInt", &services->transform());
    o.setActive(false);
    auto& h = o.addComponent<StringToIntBindingCoroutineInstructionHandler>();
    h.instructionName = "StringToInt";
    h.mapping = std::move(mapping);
    // The handler template is not used here, so the handler has to be added to the list that run
    // passes to the dispatcher; otherwise the instruction would have no handler there.
    handlers.push_back(&h);
    // Only now may the start-up run, with name and mapping set; the two steps give it time before
    // a script uses the handler.
    o.setActive(true);
    step(2);
    return h;
  }
  std::vector<Instruction> list;
};

TEST_F(GameHandlersTest, SoundAndMusicInstructionsReachTheAudioAndMoveOnInTheSameFrame) {
  handler<PlaySoundCoroutineInstructionHandler>("PlaySound");
  handler<StopSoundCoroutineInstructionHandler>("StopSound");
  handler<PlayMusicCoroutineInstructionHandler>("PlayMusic");
  handler<RestoreMusicCoroutineInstructionHandler>("RestoreMusic");
  FakeAudio audio;
  GameAudio::install(&audio);
  // No step follows, so the journal entry proves that the four audio instructions moved on without
  // waiting for a frame.
  start({{"PlaySound", "Click"}, {"StopSound", "Wind"}, {"PlayMusic", "Calm"}, {"RestoreMusic", ""}, {"Rec", "done"}});
  EXPECT_EQ(audio.calls, (Strings{"play Click", "stop Wind", "music Calm", "restore"}));
  EXPECT_EQ(journal, Strings{"Rec:done"});

  // Without audio the sequence still goes on.
  GameAudio::install(nullptr);
  // Drops the entry of the first run, so that "Rec:after" alone shows the second one passing the
  // skipped sound.
  journal.clear();
  start({{"PlaySound", "Click"}, {"Rec", "after"}});
  EXPECT_EQ(journal, Strings{"Rec:after"});
  EXPECT_LOGGED(log(), "No audio: 'Click' is skipped.");
}

TEST_F(GameHandlersTest, TextsMapToNumbersAndUnmappedTextsToZero) {
  auto& binding = services->addComponent<Vt::Essentials::IntRootBinding>();
  step(2);
  stringToInt({{"left", 1}, {"right", 2}});
  start({{"StringToInt", "right"}, {"Rec", "a"}});
  EXPECT_EQ(binding.storedData(), 2);
  // The binding holds 2 from the run before, so reading 0 shows that an unmapped text overwrites
  // the value instead of leaving it.
  start({{"StringToInt", "up"}, {"Rec", "b"}});
  EXPECT_EQ(binding.storedData(), 0);
  EXPECT_EQ(journal, (Strings{"Rec:a", "Rec:b"}));
}

TEST_F(GameHandlersTest, ATextMappedTwiceAndABadCameraIndexStallTheBlock) {
  services->addComponent<Vt::Essentials::IntRootBinding>();
  step(2);
  // Neither number may quietly win: the instruction that uses this mapping has to fail.
  stringToInt({{"left", 1}, {"left", 2}});
  handler<PanCameraCoroutineInstructionHandler>("PanCamera");
  // "two" is not a number. "1" is one, but neither this test nor the fixture adds a camera, so it
  // has to stall as well.
  for (const auto& row : std::vector<std::pair<std::string, std::string>>{{"StringToInt", "left"}, {"PanCamera", "two"}, {"PanCamera", "1"}}) {
    start({row, {"Rec", "never"}});
    step(2);
    EXPECT_TRUE(machine->isRunning()) << row.first << " " << row.second;
    EXPECT_EQ(machine->index(), 0) << row.first << " " << row.second;
    // Frees the machine for the next row, since a stalled block does not end by itself.
    machine->abort();
  }
  EXPECT_TRUE(journal.empty());
  EXPECT_LOGGED(log(), "The text 'left' is mapped twice");
}

}  // namespace
}  // namespace levelstest
