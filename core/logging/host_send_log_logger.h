// Hears every engine log message, keeps the recent ones in memory for the log viewer and
// hands each, prepared as one text, to the file writer.
#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/logging/host_send_log_saver.h"
#include "engine/base/log.h"

namespace Vt::Essentials {

class HostSendLogLogger {
 public:
  struct LogMessage {
    std::string _condition;
    std::string _stackTrace;
    engine::LogType type = engine::LogType::Log;
    float lableHeight = 0.0f;
    float lablePos = 0.0f;
    // Empty until prepared (a prepared Log message of an empty condition is empty too).
    std::string _message;
    bool prepared = false;

    void buildLogMessage(std::string condition, std::string stackTrace, engine::LogType t);
    void prepareMessage();
    std::string toString();
    void setHeight(float h) { lableHeight = h; }
    void setLablePos(float p) { lablePos = p; }
  };

  // The in-memory lists keep at most this many entries (the oldest go first); the file keeps all.
  static constexpr std::size_t kMaxMessages = 4096;

  explicit HostSendLogLogger(const std::string& path);
  ~HostSendLogLogger();
  HostSendLogLogger(const HostSendLogLogger&) = delete;
  HostSendLogLogger& operator=(const HostSendLogLogger&) = delete;

  void registerLogger();
  void unregisterLogger();
  bool isRegistered() const { return token_ != 0; }

  void onLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);
  // Every kept message of this run, prepared, concatenated with nothing between them.
  std::string getLog();
  // Fills previousLogMessages from the previous log file (throws when it cannot be read).
  void preparePreviousLog();

  const std::deque<LogMessage>& logMessages() const { return logMessages_; }
  const std::deque<LogMessage>& previousLogMessages() const { return previousLogMessages_; }
  HostSendLogSaver& saver() { return usls_; }

 private:
  static void pushCapped(std::deque<LogMessage>& list, LogMessage m);

  HostSendLogSaver usls_;
  std::deque<LogMessage> logMessages_;
  std::deque<LogMessage> previousLogMessages_;
  int token_ = 0;
};

// The one logger of the process, started by the run-time hook before the first scene loads.
class HostSendLogBoot {
 public:
  // Nothing when the logger exists; else sets the paths, preserves the previous run's log and
  // creates the logger on the persistent data folder.
  static void onLoad();
  // Registers onLoad with the engine's run-time init hook (before the first scene).
  static void install();
  // Null before onLoad.
  static HostSendLogLogger* logger();
  // Drops the logger (tests; also through engine::StaticReset).
  static void shutdown();
};

}  // namespace Vt::Essentials
