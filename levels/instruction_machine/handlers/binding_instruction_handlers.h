// Instructions that write a value into a root binding at once (bool, int or text).
#pragma once
#include <string>

#include "framework/bindings/root_bindings.h"
#include "levels/instruction_machine/coroutine_instruction_handler.h"

namespace Vt::GameSDK::InstructionMachine {

// Shared body of the handlers that set a binding. A subclass supplies the value type, the binding
// type and parse; start-up looks the binding up by name, and execute converts the parameters,
// writes the value and advances.
template <class T, class TBinding>
class ABindingCoroutineInstructionHandler : public CoroutineInstructionHandler {
 public:
  ABindingCoroutineInstructionHandler() = default;
  // Leaves rootBinding out, so a copy starts with a null pointer and depends on its own awakeEx to
  // find the binding.
  ABindingCoroutineInstructionHandler(const ABindingCoroutineInstructionHandler& o)
      : CoroutineInstructionHandler(o), rootBindingName(o.rootBindingName) {}

  // Empty: the first binding of the type.
  std::string rootBindingName;

  // Either exception leaves the routine before advance, so this handler does not move the machine
  // past an instruction that failed.
  engine::Routine execute(Machine* machine, Instruction instruction) override {
    // Parsed ahead of the binding check, so a bad text is reported as a FormatError even when the
    // binding is missing too.
    T value = parse(instruction.parameters);
    if (rootBinding == nullptr) throw engine::NullReferenceError("No binding for " + hierarchyPath());
    rootBinding->setImmediate(std::move(value));
    advance(*machine);
    co_return;
  }

 protected:
  // Bindings are looked up but never awaited.
  engine::Routine awakeEx() override {
    co_yield WaitAll{CoroutineInstructionHandler::awakeEx(), getService(rootBinding, rootBindingName, false, true, false)};
  }
  // Throws FormatError for a text that does not parse.
  virtual T parse(const std::string& text) const = 0;

  // Handed to getService in awakeEx and still null if the lookup found nothing, which execute
  // turns into an error.
  TBinding* rootBinding = nullptr;
};

// "True" or "False" in any letter case, white space around allowed.
class BoolBindingCoroutineInstructionHandler
    : public ABindingCoroutineInstructionHandler<bool, Essentials::BoolRootBinding> {
  // Names CoroutineInstructionHandler as the base because the template in between declares no
  // engine type of its own.
  ENGINE_TYPE(BoolBindingCoroutineInstructionHandler,
              "Vt.GameSDK.InstructionMachine.BoolBindingCoroutineInstructionHandler", CoroutineInstructionHandler)

 public:
  static void reflect(engine::TypeBuilder<BoolBindingCoroutineInstructionHandler>& t);

 protected:
  bool parse(const std::string& text) const override;
};

// Takes a whole number as text; one that tryParseInt32 rejects throws instead of writing a
// default.
class IntBindingCoroutineInstructionHandler
    : public ABindingCoroutineInstructionHandler<int, Essentials::IntRootBinding> {
  ENGINE_TYPE(IntBindingCoroutineInstructionHandler,
              "Vt.GameSDK.InstructionMachine.IntBindingCoroutineInstructionHandler", CoroutineInstructionHandler)

 public:
  static void reflect(engine::TypeBuilder<IntBindingCoroutineInstructionHandler>& t);

 protected:
  int parse(const std::string& text) const override;
};

class StringBindingCoroutineInstructionHandler
    : public ABindingCoroutineInstructionHandler<std::string, Essentials::StringRootBinding> {
  ENGINE_TYPE(StringBindingCoroutineInstructionHandler,
              "Vt.GameSDK.InstructionMachine.StringBindingCoroutineInstructionHandler", CoroutineInstructionHandler)

 public:
  static void reflect(engine::TypeBuilder<StringBindingCoroutineInstructionHandler>& t);

 protected:
  // Passes the text through unchanged, so empty parameters write an empty string and parsing
  // cannot raise a FormatError.
  std::string parse(const std::string& text) const override { return text; }
};

}  // namespace Vt::GameSDK::InstructionMachine
