// Instructions that write a looked-up value into a binding at once: the survivor with a
// character id, or the number a configured table gives a text (0 when unmapped).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "framework/bindings/root_bindings.h"
#include "levels/instruction_machine/coroutine_instruction_handler.h"
#include "tactics/characters/all_characters_lookup.h"
#include "tactics/characters/character_root_binding.h"

namespace Vt::GameSDK::InstructionMachine {

class StringToIntBindingCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(StringToIntBindingCoroutineInstructionHandler, "StringToIntBindingCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  struct StringIntPair {
    std::string text;
    int val = 0;
  };

  StringToIntBindingCoroutineInstructionHandler() = default;
  StringToIntBindingCoroutineInstructionHandler(const StringToIntBindingCoroutineInstructionHandler& o)
      : CoroutineInstructionHandler(o), bindingName(o.bindingName), mapping(o.mapping) {}

  std::string bindingName;
  std::vector<StringIntPair> mapping;

  // A text mapped twice fails every instruction.
  engine::Routine execute(Machine* machine, Instruction instruction) override;

 protected:
  engine::Routine awakeEx() override;

 private:
  Essentials::IntRootBinding* binding = nullptr;
  std::map<std::string, int> mappingLookup_;
  std::string mappingError_;
};

class CharacterBindingCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(CharacterBindingCoroutineInstructionHandler, "CharacterBindingCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  CharacterBindingCoroutineInstructionHandler() = default;
  CharacterBindingCoroutineInstructionHandler(const CharacterBindingCoroutineInstructionHandler& o)
      : CoroutineInstructionHandler(o), characterBindingName(o.characterBindingName) {}

  std::string characterBindingName;

  // None when no character has the id.
  engine::Routine execute(Machine* machine, Instruction instruction) override;

 protected:
  engine::Routine awakeEx() override;

 private:
  Morn::Tactics::AllCharactersLookup* charactersLookup = nullptr;
  Morn::Tactics::CharacterRootBinding* characterBinding = nullptr;
};

}  // namespace Vt::GameSDK::InstructionMachine
