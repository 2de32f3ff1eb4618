// A scene with the instruction machine's services under one provider, handlers as children
// of it, and two test handlers: "Rec" notes the instruction and moves on, "Hold" waits
// until its flag is raised.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "levels/instruction_machine/coroutine_instruction_dispatcher.h"
#include "levels/instruction_machine/coroutine_instruction_handler.h"
#include "levels/instruction_machine/instruction_events.h"
#include "levels/instruction_machine/instruction_flags.h"
#include "levels/instruction_machine/machine.h"

namespace levelstest {

using namespace Vt::GameSDK::InstructionMachine;

// Finishes within the call that starts it, which lets tests tell instructions that pass at once
// from those that wait.
class RecordHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(RecordHandler, "Tests.RecordHandler", CoroutineInstructionHandler)

 public:
  std::vector<std::string>* journal = nullptr;
  // How many instructions to move on by; 1 goes to the next one.
  std::uint32_t step = 1;
  engine::Routine execute(Machine* machine, Instruction instruction) override {
    if (journal) journal->push_back(instruction.name + ":" + instruction.parameters);
    advance(*machine, step);
    // There is no other co_ keyword in the body, and without one this would not be a coroutine and
    // would have to return a Routine itself.
    co_return;
  }
};

// Gives tests a block that stays in progress for as long as they want, for checks on aborts and
// refused requests.
class HoldHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(HoldHandler, "Tests.HoldHandler", CoroutineInstructionHandler)

 public:
  // Looked at before the first yield too: if it is already true, the hold passes without waiting.
  bool release = false;
  // Counts how often the coroutine was continued after a yield, so a test can see that an aborted
  // one is left alone.
  int resumed = 0;
  std::vector<std::string>* journal = nullptr;
  engine::Routine execute(Machine* machine, Instruction instruction) override {
    if (journal) journal->push_back("hold:" + instruction.parameters);
    while (!release) {
      co_yield nullptr;
      ++resumed;
    }
    advance(*machine);
  }
};

class MachineTest : public engine::testing::EngineTest {
 protected:
  // Builds the services first and steps twice so their start-up is done before a test uses them.
  // Derived fixtures call this before adding handlers, because handler needs the services object.
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
    services = &engine::SceneObject::create("Services");
    services->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    stateManager = &services->addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings ingame, script;
    ingame.layer = "Ingame";
    ingame.state = "Play";
    script.layer = "ScriptActive";
    // Ingame is defined with the state Play, ScriptActive without one, so the latter reads as
    // empty while no script is running.
    stateManager->layerDefinitions = {Vt::Essentials::LayerDefinition(ingame), Vt::Essentials::LayerDefinition(script)};
    machine = &services->addComponent<Machine>();
    dispatcher = &services->addComponent<CoroutineInstructionDispatcher>();
    flags = &services->addComponent<InstructionFlags>();
    events = &services->addComponent<InstructionEvents>();
    step(2);
    // The counters cover the whole test and are not reset between runs.
    machine->Ended.add([this] { ++ended; });
    machine->Aborted.add([this] { ++aborted; });
  }

  // Puts the handler on an object of its own and steps two frames for its start-up. Those frames
  // move the whole scene, so a block that is already running would go on too.
  template <class H>
  H& handler(const std::string& name) {
    auto& o = engine::SceneObject::create("Handler " + name, handlerParent ? handlerParent : &services->transform());
    H& h = o.template addComponent<H>();
    h.instructionName = name;
    handlers.push_back(&h);
    step(2);
    return h;
  }
  RecordHandler& rec(const std::string& name = "Rec") {
    auto& h = handler<RecordHandler>(name);
    h.journal = &journal;
    return h;
  }
  HoldHandler& hold(const std::string& name = "Hold") {
    auto& h = handler<HoldHandler>(name);
    h.journal = &journal;
    return h;
  }

  // Starts the list without going through a script runner. The list must outlive the block, as it
  // is passed by reference. The filter leaves out instructions whose label starts with "#".
  void run(std::vector<Instruction>& list) {
    dispatcher->execute(machine, list, dispatcher, handlers,
                        [](const Instruction& i) { return !i.label.starts_with("#"); });
  }

  engine::SceneObject* services = nullptr;
  // Null means that handlers go under the services; the script runner tests set it to the runner's
  // transform.
  engine::Transform* handlerParent = nullptr;
  Vt::Essentials::StateManager* stateManager = nullptr;
  Machine* machine = nullptr;
  CoroutineInstructionDispatcher* dispatcher = nullptr;
  InstructionFlags* flags = nullptr;
  InstructionEvents* events = nullptr;
  // Not owned: the scene objects hold the handlers, so the pointers are valid only while those
  // exist.
  std::vector<CoroutineInstructionHandler*> handlers;
  std::vector<std::string> journal;
  int ended = 0;
  int aborted = 0;
};

}  // namespace levelstest
