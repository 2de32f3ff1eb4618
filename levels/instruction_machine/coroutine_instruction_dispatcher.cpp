/*
 * Drives a script by listening to its machine: execute subscribes and starts the list, and the
 * machine's Executed event comes back to onExecuted. There the instruction either starts its
 * handler's routine on the context or is stepped over. When a routine moves the machine on before
 * its first wait, onExecuted runs again inside the earlier call, which is what nestedSteps_
 * counts. The end or an abort of the machine leads to cleanUp, which unsubscribes and stops the
 * routine recorded last.
 */
#include "levels/instruction_machine/coroutine_instruction_dispatcher.h"

#include "engine/base/log.h"
#include "engine/base/scope_guard.h"

namespace Vt::GameSDK::InstructionMachine {

namespace {
// The instruction is taken by value because the routine uses it a frame later, when the reference
// given to onExecuted may no longer hold.
engine::Routine nextFrame(CoroutineInstructionHandler* handler, Machine* machine, Instruction instruction) {
  // This wait lets the nested calls return, so the handler starts on a fresh stack.
  co_yield nullptr;
  engine::Routine step = handler->execute(machine, std::move(instruction));
  co_yield std::move(step);
}
}  // namespace

void CoroutineInstructionDispatcher::reflect(engine::TypeBuilder<CoroutineInstructionDispatcher>& t) {
  t.field("log", &CoroutineInstructionDispatcher::log);
}

CoroutineInstructionDispatcher::~CoroutineInstructionDispatcher() {
  // The machine may outlive the dispatcher; leave no handler behind on it.
  unbind();
}

void CoroutineInstructionDispatcher::unbind() {
  Machine* m = machine_.get();
  machine_ = nullptr;
  if (m == nullptr) return;
  m->Executed.remove(this, &CoroutineInstructionDispatcher::onExecuted);
  m->EndedInternal.remove(this, &CoroutineInstructionDispatcher::cleanUp);
  m->AbortedInternal.remove(this, &CoroutineInstructionDispatcher::cleanUp);
}

void CoroutineInstructionDispatcher::execute(Machine* machine, std::vector<Instruction>& instructions,
                                             Essentials::InitializationBehaviour<>* coroutineContext,
                                             std::vector<CoroutineInstructionHandler*>& handlers,
                                             InstructionFilter isExecutable) {
  // The former machine is released even when the new one is null, so a null machine simply
  // unbinds.
  unbind();
  if (machine == nullptr) return;
  // Binding the same machine again must never subscribe twice.
  machine_ = machine;
  // unbind works on machine_, so the new machine is put there first to drop any subscription it
  // still has, and assigned again because unbind clears it.
  unbind();
  machine_ = machine;
  isExecutable_ = std::move(isExecutable);
  // Only the address is kept: the caller's vector must outlive the run.
  handlers_ = &handlers;
  coroutineContext_ = coroutineContext;
  nestedSteps_ = 0;
  loopReported_ = false;
  machine_->Executed.add(this, &CoroutineInstructionDispatcher::onExecuted);
  machine_->EndedInternal.add(this, &CoroutineInstructionDispatcher::cleanUp);
  machine_->AbortedInternal.add(this, &CoroutineInstructionDispatcher::cleanUp);
  // Comes last because the first instructions run inside this call and onExecuted needs the fields
  // and subscriptions set above.
  machine->execute(instructions);
}

CoroutineInstructionHandler* CoroutineInstructionDispatcher::getInstructionHandler(const Instruction& instruction) const {
  if (handlers_ == nullptr) return nullptr;
  for (CoroutineInstructionHandler* h : *handlers_)
    if (h != nullptr && h->getInstructionName() == instruction.name) return h;
  return nullptr;
}

void CoroutineInstructionDispatcher::onExecuted(const Instruction& instruction) {
  if (log)
    engine::Log::info("CoroutineInstructionDispatcher: " + std::to_string(instruction.line) + " | " +
                          instruction.label + " | " + instruction.name + " | " + instruction.parameters,
                      this);
  Machine* machine = machine_.get();
  if (machine == nullptr) return;
  // An empty filter lets every instruction through.
  if (!isExecutable_ || isExecutable_(instruction)) {
    CoroutineInstructionHandler* handler = getInstructionHandler(instruction);
    if (handler == nullptr) {
      engine::Log::error("CoroutineInstructionDispatcher: Unhandled instruction \"" + instruction.name + "\" in line " +
                             std::to_string(instruction.line),
                         this);
      // Nothing here moves the machine on after an unhandled instruction, unlike one the filter
      // refuses.
      return;
    }
    Essentials::InitializationBehaviour<>* context = coroutineContext_ != nullptr ? coroutineContext_ : this;
    // With a bound of 64, the counts 0 to 63 start their handler at once; at 64 the handler is put
    // off to the next frame. The warning appears once per execute.
    if (nestedSteps_ >= kMaxNestedSteps) {
      if (!loopReported_) {
        loopReported_ = true;
        engine::Log::warning("CoroutineInstructionDispatcher: " + instruction.source + " line " +
                                 std::to_string(instruction.line) + ": more than " + std::to_string(kMaxNestedSteps) +
                                 " instructions ran without a waiting step (a loop?); the script goes on in the next frame",
                             this);
      }
      context->startCoroutine(nextFrame(handler, machine, instruction), executeInstructionHandler_);
      return;
    }
    // The handle is recorded before the first step runs, so a row of instructions that do
    // not wait leaves the handle of the last one started.
    ++nestedSteps_;
    // Lowers the count when startCoroutine returns, at the routine's first wait or its end, so
    // only steps still on the stack are counted.
    engine::ScopeGuard unnest([this] { --nestedSteps_; });
    context->startCoroutine(handler->execute(machine, instruction), executeInstructionHandler_);
    return;
  }
  // Moving on may end this run or let a callback start another. The generation is compared so that
  // this call does not execute an instruction of a run it did not begin.
  const std::uint64_t run = machine->runGeneration();
  machine->increment(1);
  if (machine->runGeneration() == run) machine->execute();
}

void CoroutineInstructionDispatcher::cleanUp() {
  unbind();
  if (executeInstructionHandler_) {
    // The handle leaves the member before stop, so code that runs during the stop and comes back
    // here finds nothing left to stop.
    auto running = std::move(executeInstructionHandler_);
    executeInstructionHandler_.reset();
    running->stop();
  }
}

}  // namespace Vt::GameSDK::InstructionMachine
