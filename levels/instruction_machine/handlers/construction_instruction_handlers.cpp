/*
 * Loads or clears a construction through the scene's constructions service and then advances the
 * machine. Both handlers keep the service in their own sch_ reference, which the helper fills on
 * first use.
 */
#include "levels/instruction_machine/handlers/construction_instruction_handlers.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/scene/instantiate.h"
#include "scenes/constructions/scene_construction.h"

namespace Vt::GameSDK::InstructionMachine {

namespace {
SceneConstruction::SceneConstructionsService* service(engine::Ref<SceneConstruction::SceneConstructionsService>& cache) {
  // Searches the scene only while the reference yields null, so a service that appears later is
  // still found by the next execution.
  if (!cache.get()) cache = engine::findObjectOfType<SceneConstruction::SceneConstructionsService>();
  return cache.get();
}
}  // namespace

engine::Routine LoadConstructionCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  auto* ssc = engine::findObjectOfType<SceneConstruction::SerializedSceneConstructions>();
  const SceneConstruction::SceneConstruction* construction = ssc ? ssc->find(instruction.parameters) : nullptr;
  if (construction && construction->isValid()) {
    if (auto* sch = service(sch_)) {
      // Caught here so that a failed load is logged and the advance below still runs; an escaping
      // exception would end the routine before it.
      try {
        sch->handler().loadConstruction(*construction, true);
      } catch (const std::exception& e) {
        engine::Log::exception(e, this);
      }
    }
  }
  advance(*machine);
  co_return;
}

engine::Routine ClearConstructionCoroutineInstructionHandler::execute(Machine* machine, Instruction) {
  if (auto* sch = service(sch_)) {
    try {
      sch->handler().clearConstruction(false);
    } catch (const std::exception& e) {
      engine::Log::exception(e, this);
    }
  }
  advance(*machine);
  co_return;
}

}  // namespace Vt::GameSDK::InstructionMachine
