/*
 * Reads the scripts into lines once at start-up, then picks out the instructions of one named
 * block per run and hands them to the dispatcher. The machine's Ended or Aborted event leads back
 * to finalize, which reports to the caller. Whatever executeInstructionBlock sets up for a run
 * (event subscriptions, high frame rate request, state layer, block name) finalize undoes, so the
 * two must be changed together.
 */
#include "levels/instruction_machine/instruction_machine_handler_csv.h"

#include "core/app/frame_rate_controller.h"
#include "engine/base/log.h"
#include "levels/instruction_machine/csv/csv_instruction_block_extractor.h"
#include "scenes/fader/scene_fader.h"

using namespace Vt::GameSDK::InstructionMachine;
using CsvDeserialization::CsvInstructionBlockExtractor;

namespace {
bool isBlank(const std::string& s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}
}  // namespace

void InstructionMachineHandler_CSV::reflect(engine::TypeBuilder<InstructionMachineHandler_CSV>& t) {
  t.field("instructionBlocksSources", &InstructionMachineHandler_CSV::instructionBlocksSources);
  t.field("instructionMachineActiveState", &InstructionMachineHandler_CSV::instructionMachineActiveState);
  t.field("firstLine", &InstructionMachineHandler_CSV::firstLine);
}

// Only the settings and the resource source are copied. Services, parsed lines, subscriptions and
// a running block stay behind, and the copy gets its own in awakeEx.
InstructionMachineHandler_CSV::InstructionMachineHandler_CSV(const InstructionMachineHandler_CSV& o)
    : SingletonInitializationBehaviour<InstructionMachineHandler_CSV>(o),
      instructionBlocksSources(o.instructionBlocksSources),
      instructionMachineActiveState(o.instructionMachineActiveState),
      firstLine(o.firstLine),
      resources_(o.resources_) {}

// The machine may outlive this object, so its events must not keep pointing here.
InstructionMachineHandler_CSV::~InstructionMachineHandler_CSV() {
  unsubscribeSceneChanges();
  if (instructionMachine_) {
    instructionMachine_->Ended.remove(this, &InstructionMachineHandler_CSV::onEnded);
    instructionMachine_->Aborted.remove(this, &InstructionMachineHandler_CSV::onAborted);
  }
}

engine::Routine InstructionMachineHandler_CSV::awakeEx() {
  // The state manager is requested only when a layer is configured; otherwise stateManager_ stays
  // null.
  if (isBlank(instructionMachineActiveState)) {
    co_yield WaitAll{SingletonInitializationBehaviour<InstructionMachineHandler_CSV>::awakeEx(),
                     getService(instructionMachine_, {}, false, true, false),
                     getService(coroutineInstructionDispatcher_, {}, false, true, false)};
  } else {
    co_yield WaitAll{SingletonInitializationBehaviour<InstructionMachineHandler_CSV>::awakeEx(),
                     getService(instructionMachine_, {}, false, true, false),
                     getService(coroutineInstructionDispatcher_, {}, false, true, false),
                     getService(stateManager_, {}, false, true, false)};
  }
  // Collected once, so a handler added under this object later is not in the list.
  handlers_ = getComponentsInChildren<CoroutineInstructionHandler>();
  parseInstructionsFromSources();
  // The callback captures this object, so the token is kept for removing it again.
  sceneChangeToken_ = Vt::GameSDK::SceneFader::WillChangeScene.add([this](std::string name) { onWillChangeScene(name); });
  subscribedToSceneChanges_ = true;
}

void InstructionMachineHandler_CSV::onDestroyEx() {
  SingletonInitializationBehaviour<InstructionMachineHandler_CSV>::onDestroyEx();
  unsubscribeSceneChanges();
}

void InstructionMachineHandler_CSV::unsubscribeSceneChanges() {
  // Both onDestroyEx and the destructor come here; the flag makes the second call do nothing.
  if (!subscribedToSceneChanges_) return;
  Vt::GameSDK::SceneFader::WillChangeScene.remove(sceneChangeToken_);
  subscribedToSceneChanges_ = false;
}

void InstructionMachineHandler_CSV::parseInstructionsFromSources() {
  instructionLines_.clear();
  const engine::BuiltinResources& resources = resources_ != nullptr ? *resources_ : engine::BuiltinResources::global();
  for (const std::string& source : instructionBlocksSources) {
    std::shared_ptr<engine::TextAsset> asset = resources.load<engine::TextAsset>(source);
    if (!asset) {
      engine::Log::error("[InstructionMachineHandler_CSV] Instruction script " + source + " is not in the game's content.",
                         this);
      // One missing script does not stop the remaining sources from being parsed.
      continue;
    }
    CsvInstructionBlockExtractor::parseSource(source, asset->text(), firstLine, instructionLines_);
  }
}

void InstructionMachineHandler_CSV::executeInstructionBlock(const std::string& name, FinalizeCallback finalizeCallback) {
  if (currentExecutingBlock_ && !isBlank(*currentExecutingBlock_)) {
    engine::Log::error("[InstructionMachineHandler_CSV] Already executing InstructionBlock!", this);
    // The refused caller is told at once, and the block already running keeps its own callback.
    if (finalizeCallback) finalizeCallback(name, false);
    return;
  }
  if (!instructionMachine_ || coroutineInstructionDispatcher_ == nullptr) {
    engine::Log::error("[InstructionMachineHandler_CSV] No instruction machine to run " + name + " on.", this);
    if (finalizeCallback) finalizeCallback(name, false);
    return;
  }
  // Stops a run somebody else may have started on this machine. It comes before our events are
  // attached, so that abort cannot finalize the new block, and before the list is cleared, because
  // the machine keeps only a pointer to the list it runs.
  instructionMachine_->abort();
  currentInstructions_.clear();
  CsvInstructionBlockExtractor::getBlockInstructions(instructionLines_, name, currentInstructions_);
  // Nothing has been set up for the run yet, so there is nothing to undo.
  if (currentInstructions_.empty()) {
    engine::Log::warning("[InstructionMachineHandler_CSV] Block with name " + name + " not found.", this);
    return;
  }
  // Everything from here on is in place before the dispatcher is called, so a run that ends within
  // that call is still finalized properly.
  currentExecutingBlock_ = name;
  currentInstructionBlockFinalizeCallback_ = std::move(finalizeCallback);
  Vt::Essentials::FrameRateController::beginRequestHighFPS();
  instructionMachine_->Ended.add(this, &InstructionMachineHandler_CSV::onEnded);
  instructionMachine_->Aborted.add(this, &InstructionMachineHandler_CSV::onAborted);
  if (!isBlank(instructionMachineActiveState) && stateManager_ != nullptr)
    stateManager_->set(instructionMachineActiveState, "1", false);
  // The list is passed from a member because it must outlive this call. The filter is false for
  // labels beginning with "#", such as "#note", and true for all others, including empty ones.
  coroutineInstructionDispatcher_->execute(instructionMachine_.get(), currentInstructions_, this, handlers_,
                                           [](const Instruction& i) { return !i.label.starts_with("#"); });
}

void InstructionMachineHandler_CSV::finalize(bool finished) {
  if (instructionMachine_) {
    // Subscribed anew for each run, so they are removed here; otherwise a second block would be
    // finalized twice.
    instructionMachine_->Ended.remove(this, &InstructionMachineHandler_CSV::onEnded);
    instructionMachine_->Aborted.remove(this, &InstructionMachineHandler_CSV::onAborted);
  }
  // Callback and name are taken out and the members reset before the callback is called, so it may
  // start the next block from inside: the handler is idle again and the new callback is not
  // overwritten.
  FinalizeCallback callback = std::move(currentInstructionBlockFinalizeCallback_);
  // A moved-from function has no guaranteed state, so it is emptied explicitly.
  currentInstructionBlockFinalizeCallback_ = nullptr;
  std::string name = currentExecutingBlock_.value_or(std::string());
  currentExecutingBlock_.reset();
  if (!isBlank(instructionMachineActiveState) && stateManager_ != nullptr)
    stateManager_->set(instructionMachineActiveState, "", false);
  Vt::Essentials::FrameRateController::endRequestHighFPS();
  if (callback) callback(name, finished);
}

void InstructionMachineHandler_CSV::onWillChangeScene(const std::string&) {
  // If a block is running, this raises Aborted, and its callback receives false before the abort
  // returns.
  if (instructionMachine_) instructionMachine_->abort();
}
