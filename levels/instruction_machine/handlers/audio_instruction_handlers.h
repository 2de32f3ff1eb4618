// Instructions that play and stop sounds and switch to custom music and back; each moves on
// at once. Without an installed audio they log a warning and move on.
#pragma once
#include "levels/instruction_machine/coroutine_instruction_handler.h"

namespace Vt::GameSDK::InstructionMachine {

class PlaySoundCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(PlaySoundCoroutineInstructionHandler, "PlaySoundCoroutineInstructionHandler", CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

class StopSoundCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(StopSoundCoroutineInstructionHandler, "StopSoundCoroutineInstructionHandler", CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

class PlayMusicCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(PlayMusicCoroutineInstructionHandler, "PlayMusicCoroutineInstructionHandler", CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

class RestoreMusicCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(RestoreMusicCoroutineInstructionHandler, "RestoreMusicCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

}  // namespace Vt::GameSDK::InstructionMachine
