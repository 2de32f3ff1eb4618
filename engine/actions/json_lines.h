// Line numbers of the values in a JSON text by JSON pointer ("/maps/2/elements/0/key"), so
// errors found after parsing can still name the line. The text must already be valid JSON.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::actions {

class JsonLines {
 public:
  explicit JsonLines(std::string_view text);
  // The line (1-based) where the value at `pointer` starts; the nearest enclosing value's
  // line when the pointer itself is absent; 1 for the root.
  [[nodiscard]] int lineOf(const std::string& pointer) const;

 private:
  std::unordered_map<std::string, int> lines_;
};

}  // namespace engine::actions
