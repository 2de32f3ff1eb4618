/*
 * Collects log lines through a listener that stays registered as long as the object lives, and
 * answers questions by scanning them.
 */
#include "engine/testing/log_capture.h"

namespace engine::testing {

LogCapture::LogCapture() {
  token_ = Log::addListener([this](const std::string& text, const std::string&, LogType type) {
    lines_.push_back({text, type});
  });
}

// The listener holds this object's address, so it must not outlive it.
LogCapture::~LogCapture() { Log::removeListener(token_); }

// A line counts once however often the fragment occurs in it; without a type, lines of any type
// count.
int LogCapture::count(std::string_view fragment, std::optional<LogType> type) const {
  int n = 0;
  for (auto& l : lines_)
    if ((!type || l.type == *type) && l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

int LogCapture::countOfType(LogType type) const {
  int n = 0;
  for (auto& l : lines_) n += l.type == type;
  return n;
}

std::string LogCapture::dump() const {
  std::string out;
  for (auto& l : lines_) out += std::string("[") + logTypeName(l.type) + "] " + l.text + "\n";
  return out;
}

}  // namespace engine::testing
