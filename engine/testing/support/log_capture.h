// Records every log line while it lives, for assertions on what was logged. Needs only the
// engine's log, so tests of the lowest libraries can use it too.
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
    // Set only when the capture records contexts.
    const Object* context = nullptr;
  };

  struct Options {
    // No stderr echo while capturing (switched back on afterwards).
    bool quiet = false;
    // Also records each line's context object. This takes the log over for the capture's
    // life: it is reset, this thread becomes its main thread, and errors are echoed through
    // a describer of the capture's own, so it suits tests below the object model only.
    bool recordContexts = false;
  };

  LogCapture() : LogCapture(Options{}) {}
  explicit LogCapture(Options options);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] const std::vector<Line>& lines() const { return lines_; }
  // Lines containing `fragment` (of the given type, when set).
  [[nodiscard]] int count(std::string_view fragment, std::optional<LogType> type = std::nullopt) const;
  [[nodiscard]] bool contains(std::string_view fragment, std::optional<LogType> type = std::nullopt) const {
    return count(fragment, type) > 0;
  }
  [[nodiscard]] int countOfType(LogType type) const;
  // Every line, one per row, for failure messages.
  [[nodiscard]] std::string dump() const;
  void clear() { lines_.clear(); }

 private:
  Options options_;
  int token_;
  std::vector<Line> lines_;
};

}  // namespace engine::testing

// Asserts that a line containing `fragment` was logged.
#define EXPECT_LOGGED(capture, fragment) \
  EXPECT_TRUE((capture).contains(fragment)) << "not logged: " << (fragment) << "\nlog:\n" << (capture).dump()
#define EXPECT_NOT_LOGGED(capture, fragment) \
  EXPECT_FALSE((capture).contains(fragment)) << "logged: " << (fragment) << "\nlog:\n" << (capture).dump()
