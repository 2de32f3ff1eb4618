/*
 * Holds one process-wide word list and scans it anew for each query. setCommandLineArgs() has to
 * fill it first; before that, and after a static reset, lookups find nothing. The text form of
 * getParam() finds the value, and the number forms parse what it returns.
 */
#include "core/app/command_line_helper.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "engine/base/static_reset.h"

namespace Vt::Essentials {

namespace {

std::vector<std::string>& args() {
  static std::vector<std::string> a;
  static engine::StaticResetEntry reset{"CommandLineHelper", [] { a.clear(); }};
  return a;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A negative number such as "-5" counts as a parameter too, so it is never returned as a plain
// argument.
bool isParam(const std::string& w) { return !w.empty() && (w[0] == '/' || w[0] == '-'); }

// The first parameter word of that name: whether found, and its value when it has one.
bool findParam(const std::string& paramName, std::optional<std::string>& value) {
  const std::string wanted = lower(paramName);
  const auto& a = args();
  for (std::size_t i = 1; i < a.size(); ++i) {
    const std::string& w = a[i];
    if (!isParam(w)) continue;
    // The search starts behind the prefix character, and only the first separator splits:
    // "/url=a:b" has the name "url" and the value "a:b".
    const std::size_t sep = w.find_first_of(":=", 1);
    const std::string name = lower(w.substr(1, sep == std::string::npos ? std::string::npos : sep - 1));
    if (name != wanted) continue;
    if (sep == std::string::npos) {
      // Without a separator exists() is true but getParam() fails; "/name:" has an empty value,
      // which the text form accepts.
      value.reset();
    } else {
      std::string v;
      for (char c : w.substr(sep + 1))
        if (c != '"') v += c;
      value = v;
    }
    return true;
  }
  return false;
}

std::string trim(const std::string& s) {
  const auto f = s.find_first_not_of(" \t");
  if (f == std::string::npos) return {};
  return s.substr(f, s.find_last_not_of(" \t") - f + 1);
}

template <class T>
bool parseWhole(const std::string& text, T& out) {
  std::string t = trim(text);
  // from_chars does not accept a leading plus, so one is removed first.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return false;
  T v{};
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be a number in range: "12px" fails and leaves out unchanged.
  if (ec != std::errc() || p != t.data() + t.size()) return false;
  out = v;
  return true;
}

}  // namespace

const std::vector<std::string>& CommandLineHelper::commandLineArgs() { return args(); }
void CommandLineHelper::setCommandLineArgs(std::vector<std::string> a) { args() = std::move(a); }

bool CommandLineHelper::exists(const std::string& paramName) {
  std::optional<std::string> v;
  return findParam(paramName, v);
}

bool CommandLineHelper::getParam(const std::string& paramName, std::string& value) {
  std::optional<std::string> v;
  if (!findParam(paramName, v) || !v) return false;
  value = *v;
  return true;
}

bool CommandLineHelper::getParam(const std::string& paramName, int& value) {
  std::string text;
  return getParam(paramName, text) && parseWhole(text, value);
}

bool CommandLineHelper::getParam(const std::string& paramName, float& value) {
  std::string text;
  return getParam(paramName, text) && parseWhole(text, value);
}

int CommandLineHelper::getArgumentCount() {
  int n = 0;
  const auto& a = args();
  for (std::size_t i = 1; i < a.size(); ++i)
    if (!isParam(a[i])) ++n;
  return n;
}

bool CommandLineHelper::getArgument(int index, std::string& value) {
  int n = 0;
  const auto& a = args();
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (isParam(a[i])) continue;
    // Counts plain words from 0: with "app /x a b", index 1 gives "b". A negative or too large
    // index matches nothing and leaves value as it was.
    if (n++ == index) {
      value = a[i];
      return true;
    }
  }
  return false;
}

}  // namespace Vt::Essentials
