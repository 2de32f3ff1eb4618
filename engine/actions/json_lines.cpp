/*
 * Walks a JSON text once and records the line on which each value starts, keyed by JSON pointer.
 * The JsonLines constructor runs a Scanner over the text, where value() and element() call each
 * other down the tree while sharing one cursor and one line counter. Code that steps over a
 * newline has to count it, or all later lines come out too low. lineOf() afterwards only searches
 * the finished map.
 */
#include "engine/actions/json_lines.h"

#include <vector>

namespace engine::actions {

namespace {

// Bounds the recursion of value(), and so its stack use. Values at depth 257 and below get no
// entry, so lineOf() answers with their ancestor at depth 256.
constexpr int kMaxDepth = 256;

struct Scanner {
  std::string_view s;
  std::size_t i = 0;
  int line = 1;
  std::unordered_map<std::string, int>& out;

  void skipSpace() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) {
      if (s[i] == '\n') ++line;
      ++i;
    }
  }
  std::string readString() {  // at the opening quote
    std::string v;
    ++i;
    while (i < s.size() && s[i] != '"') {
      if (s[i] == '\\' && i + 1 < s.size()) {
        v += s[i + 1];  // escapes only matter for the key text; close enough for pointers
        // Taking both characters at once keeps an escaped quote from ending the string.
        i += 2;
        continue;
      }
      if (s[i] == '\n') ++line;
      v += s[i++];
    }
    ++i;
    return v;
  }
  static std::string escapePointer(const std::string& key) {
    std::string r;
    for (char c : key) {
      // The key "a/b" becomes "a~1b", so a slash inside a key is not mistaken for a level when
      // lineOf() cuts the pointer.
      if (c == '~') r += "~0";
      else if (c == '/') r += "~1";
      else r += c;
    }
    return r;
  }
  void skipScalar() {
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ' ' && s[i] != '\n' && s[i] != '\r' &&
           s[i] != '\t')
      ++i;
  }
  // A value nested deeper than pointers are kept for, skipped whole without recursing.
  void skipDeep() {
    if (s[i] == '"') {
      (void)readString();
      return;
    }
    if (s[i] != '[' && s[i] != '{') {
      skipScalar();
      return;
    }
    int open = 0;
    while (i < s.size()) {
      const char d = s[i];
      if (d == '"') {
        (void)readString();
        continue;
      }
      if (d == '\n') ++line;
      ++i;
      if (d == '[' || d == '{') ++open;
      else if ((d == ']' || d == '}') && --open == 0) return;
    }
  }
  // Every element moves the scan on, so no text can hold it in place.
  void element(const std::string& path, int depth) {
    const std::size_t before = i;
    value(path, depth);
    if (i == before && i < s.size()) ++i;
  }
  void value(const std::string& path, int depth) {
    skipSpace();
    if (i >= s.size()) return;
    if (depth > kMaxDepth) {
      skipDeep();
      return;
    }
    // Recorded after the spaces are skipped, so the line is that of the value itself. emplace
    // keeps the first entry when a key is repeated.
    out.emplace(path, line);
    const char c = s[i];
    if (c == '{') {
      ++i;
      for (;;) {
        skipSpace();
        if (i >= s.size()) return;
        if (s[i] == '}') { ++i; return; }
        if (s[i] == ',') { ++i; continue; }
        if (s[i] != '"') return;
        const std::string key = readString();
        skipSpace();
        if (i < s.size() && s[i] == ':') ++i;
        element(path + "/" + escapePointer(key), depth + 1);
      }
    }
    if (c == '[') {
      ++i;
      int index = 0;
      for (;;) {
        skipSpace();
        if (i >= s.size()) return;
        if (s[i] == ']') { ++i; return; }
        if (s[i] == ',') { ++i; continue; }
        element(path + "/" + std::to_string(index++), depth + 1);
      }
    }
    if (c == '"') {
      (void)readString();
      return;
    }
    skipScalar();
  }
};

}  // namespace

JsonLines::JsonLines(std::string_view text) {
  Scanner sc{text, 0, 1, lines_};
  sc.value("", 0);
}

int JsonLines::lineOf(const std::string& pointer) const {
  std::string p = pointer;
  for (;;) {
    if (auto it = lines_.find(p); it != lines_.end()) return it->second;
    if (p.empty()) return 1;
    // Cuts the last segment: "/maps/2/key" is tried as "/maps/2", then "/maps", then the root. A
    // pointer must be empty or begin with a slash, since erase() throws when rfind() finds none.
    p.erase(p.rfind('/'));
  }
}

}  // namespace engine::actions
