// Collects the engine log lines a test provokes.
#pragma once
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace test_support {

// Listens from construction to destruction and keeps the echo to stderr off meanwhile; the
// destructor switches it on whatever its earlier state.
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
  // The listener points to this object, and a copy would remove the same token a second time.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  int count(engine::LogType type) const {
    int n = 0;
    for (const auto& l : lines) n += l.type == type;
    return n;
  }

  std::vector<Line> lines;

 private:
  int token_ = 0;
};

}  // namespace test_support
