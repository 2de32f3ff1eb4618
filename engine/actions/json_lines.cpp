#include "engine/actions/json_lines.h"

#include <vector>

namespace engine::actions {

namespace {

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
      if (c == '~') r += "~0";
      else if (c == '/') r += "~1";
      else r += c;
    }
    return r;
  }
  void value(const std::string& path, int depth) {
    skipSpace();
    if (i >= s.size() || depth > 256) return;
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
        value(path + "/" + escapePointer(key), depth + 1);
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
        value(path + "/" + std::to_string(index++), depth + 1);
      }
    }
    if (c == '"') {
      (void)readString();
      return;
    }
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ' ' && s[i] != '\n' && s[i] != '\r' &&
           s[i] != '\t')
      ++i;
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
    p.erase(p.rfind('/'));
  }
}

}  // namespace engine::actions
