// Records log lines (and the context object of each) for the async tests.
#pragma once
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine::testing_async {

struct LoggedLine {
  LogType type;
  std::string text;
  const Object* context;
};

class LogCapture {
 public:
  LogCapture() {
    Log::reset();
    Log::setMainThread();
    lines().clear();
    Log::setEchoToStderr(true);  // the describer only runs for echoed lines
    Log::setEchoFilter(LogType::Error);
    Log::setContextDescriber(&describe);
    token_ = Log::addListener([](const std::string& text, const std::string&, LogType type) {
      lines().push_back({type, text, lastContext()});
      lastContext() = nullptr;
    });
  }
  ~LogCapture() {
    Log::removeListener(token_);
    Log::setContextDescriber(nullptr);
    Log::reset();
  }

  static std::vector<LoggedLine>& lines() {
    static std::vector<LoggedLine> l;
    return l;
  }
  std::size_t count(LogType type) const {
    std::size_t n = 0;
    for (auto& l : lines()) n += l.type == type;
    return n;
  }

 private:
  static const Object*& lastContext() {
    static const Object* c = nullptr;
    return c;
  }
  static std::string describe(const Object* o) {
    lastContext() = o;
    return "context";
  }
  int token_ = 0;
};

// Stand-in context objects: only their addresses matter.
inline const Object* fakeObject(int n) {
  static char storage[8];
  return reinterpret_cast<const Object*>(&storage[n]);
}

}  // namespace engine::testing_async
