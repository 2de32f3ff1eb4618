/*
 * Scans a JSON text once in the constructor and records the line on which each value starts, keyed
 * by its JSON pointer. The value method recurses through objects and arrays while skipSpace and
 * skipString advance the shared position and count newlines. Nothing is validated: a scan that
 * meets unexpected text stops descending and keeps what it has.
 */
#include "scenes/authoring/json_lines.h"

namespace Vt::Serializer {

JsonLines::JsonLines(const std::string& text) : text_(text) {
  skipSpace();
  if (pos_ < text_.size()) value("");
}

int JsonLines::lineOf(const std::string& pointer) const {
  // The pointer must be empty or start with '/', so every cut shortens it. For a missing
  // "/objects/3/position" the next try is "/objects/3".
  std::string p = pointer;
  while (true) {
    if (auto it = lines_.find(p); it != lines_.end()) return it->second;
    if (p.empty()) return 1;
    p = p.substr(0, p.rfind('/'));
  }
}

void JsonLines::skipSpace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '\n') ++line_;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
    ++pos_;
  }
}

void JsonLines::skipString() {
  ++pos_;  // opening quote
  while (pos_ < text_.size() && text_[pos_] != '"') {
    // Steps over the backslash, and the step below over the escaped character, so an escaped quote
    // does not end the string.
    if (text_[pos_] == '\\') ++pos_;
    else if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }
  ++pos_;
}

void JsonLines::value(const std::string& pointer) {
  if (++depth_ > 200) return;  // deeper sources are refused by the parser anyway
  lines_.emplace(pointer, line_);
  if (pos_ >= text_.size()) return;
  const char c = text_[pos_];
  if (c == '{') {
    ++pos_;
    while (true) {
      skipSpace();
      if (pos_ >= text_.size() || text_[pos_] == '}') break;
      if (text_[pos_] != '"') return;
      const size_t start = pos_ + 1;
      skipString();
      // pos_ is already past the closing quote, hence the extra 1. The key is the raw text between
      // the quotes, with its escapes undecoded.
      std::string key = text_.substr(start, pos_ - start - 1);
      // JSON pointer escaping of the key.
      std::string escaped;
      // A key a/b becomes a~1b, which keeps it apart from a key b nested under a.
      for (char k : key) escaped += k == '~' ? std::string("~0") : k == '/' ? std::string("~1") : std::string(1, k);
      skipSpace();
      if (pos_ >= text_.size() || text_[pos_] != ':') return;
      ++pos_;
      skipSpace();
      value(pointer + "/" + escaped);
      skipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
    }
    ++pos_;
  } else if (c == '[') {
    ++pos_;
    for (int i = 0;; ++i) {
      skipSpace();
      if (pos_ >= text_.size() || text_[pos_] == ']') break;
      value(pointer + "/" + std::to_string(i));
      skipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
      else if (pos_ < text_.size() && text_[pos_] != ']') return;
    }
    ++pos_;
  } else if (c == '"') {
    skipString();
  } else {
    // Numbers, true, false and null have no closing mark, so they run to the next separator,
    // bracket or white space.
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != ']' && text_[pos_] != ' ' &&
           text_[pos_] != '\n' && text_[pos_] != '\t' && text_[pos_] != '\r')
      ++pos_;
  }
  --depth_;
}

}  // namespace Vt::Serializer
