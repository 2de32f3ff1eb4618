// Records every log line while it lives, for assertions on what was logged.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"

namespace engine::testing {

class LogCapture {
 public:
  struct Line {
    std::string text;
    LogType type;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // Lines containing `fragment` (of the given type, when set).
  int count(std::string_view fragment, std::optional<LogType> type = std::nullopt) const;
  bool contains(std::string_view fragment, std::optional<LogType> type = std::nullopt) const {
    return count(fragment, type) > 0;
  }
  int countOfType(LogType type) const;
  // Every line, one per row, for failure messages.
  std::string dump() const;
  void clear() { lines_.clear(); }

 private:
  int token_;
  std::vector<Line> lines_;
};

}  // namespace engine::testing

// Asserts that a line containing `fragment` was logged.
#define EXPECT_LOGGED(capture, fragment) \
  EXPECT_TRUE((capture).contains(fragment)) << "not logged: " << (fragment) << "\nlog:\n" << (capture).dump()
#define EXPECT_NOT_LOGGED(capture, fragment) \
  EXPECT_FALSE((capture).contains(fragment)) << "logged: " << (fragment) << "\nlog:\n" << (capture).dump()
