// Text scripts of timed raw input for headless runs (`game --headless --input-script FILE`).
// One event per line; '#' starts a comment; blank lines are skipped. Frame 1 is the first frame.
//
//   <frame> key   down|up <key name>            10 key down Space    (SDL key names: "Left Ctrl")
//   <frame> mouse move <x> <y>                  screen pixels, origin bottom-left
//   <frame> mouse down|up <button>              0 left, 1 right, 2 middle
//   <frame> mouse wheel <dx> <dy>
//   <frame> touch begin|move <finger> <x> <y>
//   <frame> touch end|cancel <finger>
//   <frame> pad   connect <slot> [name]         slot 0..7
//   <frame> pad   disconnect <slot>
//   <frame> pad   axis <slot> <axis> <value>    LeftX LeftY RightX RightY TriggerLeft TriggerRight
//   <frame> pad   down|up <slot> <button>       A B X Y Back Guide Start DPadUp ... (standard layout)
//
// Frames must not go backwards. A malformed line refuses the whole script.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/scripted_input.h"

namespace engine {

// what() reads "<file>:<line>: <reason>".
class InputScriptError : public std::runtime_error {
 public:
  InputScriptError(std::string file, int line, const std::string& reason);
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

// Throws InputScriptError for the first malformed line; `file` names the source in messages.
[[nodiscard]] std::vector<ScriptedInput::Timed> parseInputScript(std::string_view text, const std::string& file);
// Reads and parses a file; an unreadable file is an InputScriptError at line 0.
[[nodiscard]] std::vector<ScriptedInput::Timed> loadInputScript(const std::string& path);

}  // namespace engine
