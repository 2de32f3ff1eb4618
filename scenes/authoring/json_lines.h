// The source line of every value of a JSON text, by JSON pointer ("/objects/2/name"), so the
// level compiler can name the line of a bad field.
#pragma once
#include <string>
#include <unordered_map>

namespace Vt::Serializer {

class JsonLines {
 public:
  // Best effort: a text that is not valid JSON maps what was seen before the fault.
  explicit JsonLines(const std::string& text);
  // The line of the value at the pointer, else of its nearest mapped parent, else 1.
  int lineOf(const std::string& pointer) const;

 private:
  void value(const std::string& pointer);
  void skipSpace();
  void skipString();
  const std::string& text_;
  size_t pos_ = 0;
  int line_ = 1;
  int depth_ = 0;
  std::unordered_map<std::string, int> lines_;
};

}  // namespace Vt::Serializer
