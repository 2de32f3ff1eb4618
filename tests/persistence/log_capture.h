// Collects log lines while a test runs.
#pragma once
#include <string>
#include <vector>

#include "engine/base/log.h"

class LogCapture {
 public:
  struct Line {
    std::string text;
    engine::LogType type;
  };
  LogCapture() {
    engine::Log::setEchoToStderr(false);
    token_ = engine::Log::addListener(
        [this](const std::string& text, const std::string&, engine::LogType type) { lines.push_back({text, type}); });
  }
  ~LogCapture() {
    engine::Log::removeListener(token_);
    engine::Log::setEchoToStderr(true);
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
  }
  std::vector<Line> lines;

 private:
  int token_ = 0;
};

inline std::vector<uint8_t> hexBytes(const std::string& hex) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits.push_back(c);
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}
