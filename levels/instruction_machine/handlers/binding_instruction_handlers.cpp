/*
 * Supplies the text conversions for the binding handlers and registers their binding name as a
 * field. The shared execute calls parse before it touches the binding, so a FormatError thrown
 * here leaves the bound value as it was.
 */
#include "levels/instruction_machine/handlers/binding_instruction_handlers.h"

#include <algorithm>
#include <cctype>

#include "utils/culture_neutral_parse.h"

namespace Vt::GameSDK::InstructionMachine {

void BoolBindingCoroutineInstructionHandler::reflect(engine::TypeBuilder<BoolBindingCoroutineInstructionHandler>& t) {
  // The member is declared in the template base, so its address has the base's pointer type; the
  // cast turns it into a pointer to a member of the concrete class.
  t.field("rootBindingName", static_cast<std::string BoolBindingCoroutineInstructionHandler::*>(&BoolBindingCoroutineInstructionHandler::rootBindingName));
}
void IntBindingCoroutineInstructionHandler::reflect(engine::TypeBuilder<IntBindingCoroutineInstructionHandler>& t) {
  t.field("rootBindingName", static_cast<std::string IntBindingCoroutineInstructionHandler::*>(&IntBindingCoroutineInstructionHandler::rootBindingName));
}
void StringBindingCoroutineInstructionHandler::reflect(engine::TypeBuilder<StringBindingCoroutineInstructionHandler>& t) {
  t.field("rootBindingName", static_cast<std::string StringBindingCoroutineInstructionHandler::*>(&StringBindingCoroutineInstructionHandler::rootBindingName));
}

// " TRUE " is trimmed and lowered to "true" and accepted, while "1" or an empty text throws. The
// unsigned char casts are needed because the cctype functions are undefined for negative char
// values.
bool BoolBindingCoroutineInstructionHandler::parse(const std::string& text) const {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string word = text.substr(b, e - b);
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (word == "true") return true;
  if (word == "false") return false;
  throw engine::FormatError("String '" + text + "' was not recognized as a valid Boolean.");
}

int IntBindingCoroutineInstructionHandler::parse(const std::string& text) const {
  std::optional<int32_t> v = Essentials::tryParseInt32(text);
  if (!v) throw engine::FormatError("Input string '" + text + "' was not in a correct format.");
  return *v;
}

}  // namespace Vt::GameSDK::InstructionMachine
