/*
 * Turns the log's listener callbacks into a list of lines that tests can search, for as long as
 * the capture object lives. The constructor adjusts the log and then registers the listener; the
 * destructor unregisters it before putting the log's settings back. When contexts are recorded,
 * the describer leaves a line's context in a file-wide variable and the listener picks it up from
 * there.
 */
#include "engine/testing/support/log_capture.h"

namespace engine::testing {

namespace {

// The log hands a line's context only to its describer, which runs just before the
// listeners hear the line.
const Object* gLastContext = nullptr;

std::string rememberContext(const Object* context) {
  gLastContext = context;
  return "context";
}

}  // namespace

LogCapture::LogCapture(Options options) : options_(options) {
  // With both options set, quiet has no effect.
  if (options_.recordContexts) {
    Log::reset();
    Log::setMainThread();
    gLastContext = nullptr;
    Log::setEchoToStderr(true);
    Log::setEchoFilter(LogType::Error);
    Log::setContextDescriber(&rememberContext);
  } else if (options_.quiet) {
    Log::setEchoToStderr(false);
  }
  const bool contexts = options_.recordContexts;
  token_ = Log::addListener([this, contexts](const std::string& text, const std::string&, LogType type) {
    lines_.push_back({text, type, contexts ? gLastContext : nullptr});
    // Cleared after use, so a line for which the describer did not run cannot inherit the context
    // of an earlier one.
    gLastContext = nullptr;
  });
}

LogCapture::~LogCapture() {
  // The listener holds a pointer to this object, so it has to go before lines_ is destroyed.
  Log::removeListener(token_);
  if (options_.recordContexts) {
    Log::setContextDescriber(nullptr);
    Log::reset();
  } else if (options_.quiet) {
    Log::setEchoToStderr(true);
  }
}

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
