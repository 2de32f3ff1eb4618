/*
 * Runs the sound and music instructions against whatever audio is current at the moment of
 * execution. Handlers ask audioFor for it, make their one call if they got it, and then advance
 * the machine in either case, so a script does not stall in a scene without audio.
 */
#include "levels/instruction_machine/handlers/audio_instruction_handlers.h"

#include "engine/base/log.h"
#include "levels/instruction_machine/handlers/game_audio.h"

namespace Vt::GameSDK::InstructionMachine {

namespace {
std::string quoted(const std::string& id) {
  std::string text = "'";
  text.append(id).append("'");
  return text;
}
// The null result is the caller's sign to skip its call; the warning is already logged by then,
// with the handler as its context.
IGameAudio* audioFor(const CoroutineInstructionHandler& h, const std::string& what) {
  IGameAudio* audio = GameAudio::current();
  if (!audio) {
    std::string text = "[";
    text.append(h.typeName()).append("] No audio: ").append(what).append(" is skipped.");
    engine::Log::warning(text, &h);
  }
  return audio;
}
}  // namespace

engine::Routine PlaySoundCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  if (IGameAudio* a = audioFor(*this, quoted(instruction.parameters))) a->play(instruction.parameters);
  advance(*machine);
  // With no co_yield in the body, this co_return is what makes the function a coroutine that
  // yields a Routine.
  co_return;
}

engine::Routine StopSoundCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  if (IGameAudio* a = audioFor(*this, quoted(instruction.parameters))) a->stop(instruction.parameters);
  advance(*machine);
  co_return;
}

engine::Routine PlayMusicCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  if (IGameAudio* a = audioFor(*this, quoted(instruction.parameters))) a->playCustomMusic(instruction.parameters);
  advance(*machine);
  co_return;
}

engine::Routine RestoreMusicCoroutineInstructionHandler::execute(Machine* machine, Instruction) {
  if (IGameAudio* a = audioFor(*this, "the music")) a->restoreMusic();
  advance(*machine);
  co_return;
}

}  // namespace Vt::GameSDK::InstructionMachine
