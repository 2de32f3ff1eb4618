// Writes this run's log lines to "<persistent>/temp/Current_Output_Log.txt" and keeps the
// run before as "<persistent>/temp/Previous_Output_Log.txt".
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace Vt::Essentials {

class HostSendLogSaver {
 public:
  static constexpr const char* subDirectory = "temp";
  // A run's log file stops growing here (with a last line saying so), and no more than this of
  // the last run's file is carried over to the previous log or read back.
  static constexpr std::size_t kMaxLogBytes = 16u * 1024u * 1024u;

  HostSendLogSaver() = default;
  explicit HostSendLogSaver(const std::string& s) { setPaths(s); }

  static void setPaths(const std::string& s);
  // Once at start: makes "temp", the previous log (from the current one) and an empty current log.
  static void copyCurrentLogToPreviousLog();
  // Appends one line; the first line of a run replaces the file (with a UTF-8 byte-order mark).
  void writeLogMessage(const std::string& logMessage);
  // The previous run's log as lines; throws when the file is missing or unreadable.
  static std::vector<std::string> getPreviousLog();
  std::string getOutputLog() const { return previousLogFileName(); }
  std::string getTempLog() const { return currentLogFileName(); }

  static const std::string& persistentPath();
  static const std::string& previousLogFileName();
  static const std::string& currentLogFileName();
  static bool currentLogFileResetForUse();
  static bool dontWriteToFile();
  static void setDontWriteToFile(bool on);

  // Back to the start values (tests).
  static void resetStatics();

  // Splits decoded text at "\n", "\r" or "\r\n" (a leading byte-order mark is skipped).
  static std::vector<std::string> splitLines(const std::string& bytes);
};

}  // namespace Vt::Essentials
