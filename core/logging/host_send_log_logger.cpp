/*
 * Records engine log messages in memory and passes them on to a log writer as they arrive. At
 * start-up HostSendLogBoot sets the log paths, copies the current log to the previous one and then
 * creates the single logger. The logger listens to engine::Log from construction to destruction;
 * onLog keeps a capped history and writes the formatted message out. getLog and preparePreviousLog
 * work with the kept messages.
 */
#include "core/logging/host_send_log_logger.h"

#include "engine/base/static_reset.h"
#include "engine/loop/application.h"
#include "engine/loop/init_hooks.h"

namespace Vt::Essentials {

void HostSendLogLogger::LogMessage::buildLogMessage(std::string condition, std::string stackTrace,
                                                    engine::LogType t) {
  _condition = std::move(condition);
  _stackTrace = std::move(stackTrace);
  type = t;
}

void HostSendLogLogger::LogMessage::prepareMessage() {
  switch (type) {
    case engine::LogType::Error:
      _message = "Error: " + _condition + "\r\nStacktrace:\r\n" + _stackTrace;
      break;
    // Asserts and plain log lines leave out the stack trace; the other kinds append it.
    case engine::LogType::Assert:
      _message = "Assert: " + _condition;
      break;
    case engine::LogType::Warning:
      _message = "Warning: " + _condition + "\r\nStacktrace:\r\n" + _stackTrace;
      break;
    case engine::LogType::Log:
      _message = _condition;
      break;
    case engine::LogType::Exception:
      _message = "Exception: " + _condition + "\r\nStacktrace:\r\n" + _stackTrace;
      break;
    default:
      return;  // unknown kinds keep what they had
  }
  prepared = true;
}

std::string HostSendLogLogger::LogMessage::toString() {
  prepareMessage();
  return _message;
}

// Registers in the body, when usls_ is already built, since a message may arrive from then on.
HostSendLogLogger::HostSendLogLogger(const std::string& path) : usls_(path) { registerLogger(); }

HostSendLogLogger::~HostSendLogLogger() { unregisterLogger(); }

void HostSendLogLogger::registerLogger() {
  // A token of 0 means not registered. Without this check a second call would add another listener
  // and record messages twice.
  if (token_ != 0) return;
  token_ = engine::Log::addListener(
      [this](const std::string& text, const std::string& stackTrace, engine::LogType type) {
        onLog(text, stackTrace, type);
      });
}

void HostSendLogLogger::unregisterLogger() {
  if (token_ == 0) return;
  engine::Log::removeListener(token_);
  token_ = 0;
}

void HostSendLogLogger::pushCapped(std::deque<LogMessage>& list, LogMessage m) {
  // Dropping the oldest entry before adding keeps the list at kMaxMessages or below.
  if (list.size() >= kMaxMessages) list.pop_front();
  list.push_back(std::move(m));
}

void HostSendLogLogger::onLog(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
  LogMessage m;
  m.buildLogMessage(condition, stackTrace, type);
  // The original is moved into the history, so the text for the writer is built from a copy.
  LogMessage copy = m;
  pushCapped(logMessages_, std::move(m));
  usls_.writeLogMessage(copy.toString());
}

std::string HostSendLogLogger::getLog() {
  std::string out;
  for (auto& m : logMessages_) out += m.toString();
  return out;
}

void HostSendLogLogger::preparePreviousLog() {
  std::deque<LogMessage> lines;
  for (auto& text : HostSendLogSaver::getPreviousLog()) {
    LogMessage m;
    // Type Log returns the text unchanged; another type would put a second prefix on lines that
    // were formatted when written.
    m.buildLogMessage(std::move(text), {}, engine::LogType::Log);
    pushCapped(lines, std::move(m));
  }
  // The new list replaces the old one in a single step, so repeated calls do not pile up lines.
  previousLogMessages_ = std::move(lines);
}

namespace {

std::unique_ptr<HostSendLogLogger>& theLogger() {
  static std::unique_ptr<HostSendLogLogger> logger;
  // A static reset destroys the logger, which also removes its listener from engine::Log.
  static engine::StaticResetEntry reset{"HostSendLogBoot", [] { logger.reset(); }};
  return logger;
}

}  // namespace

void HostSendLogBoot::onLoad() {
  auto& logger = theLogger();
  // A second call must stop here, or it would copy the running session's log over the previous
  // one.
  if (logger) return;
  const std::string& path = engine::Application::persistentDataDir();
  // No data folder: no log file, rather than one at the top of the file system.
  if (path.empty()) return;
  HostSendLogSaver::setPaths(path);
  // Comes after setPaths, because it is given no path itself, and before the logger exists, so
  // that messages of this run stay out of the copy.
  HostSendLogSaver::copyCurrentLogToPreviousLog();
  logger = std::make_unique<HostSendLogLogger>(path);
}

void HostSendLogBoot::install() { engine::InitHooks::add([] { onLoad(); }, engine::InitHooks::When::BeforeSceneLoad); }

// Null before onLoad has run, after shutdown, or when there was no data folder. Ownership stays
// here.
HostSendLogLogger* HostSendLogBoot::logger() { return theLogger().get(); }

void HostSendLogBoot::shutdown() { theLogger().reset(); }

}  // namespace Vt::Essentials
