// The engine's log: every message goes to the listeners (the game's log file, the
// debug viewer) and to stderr. Messages from worker threads wait until the main
// thread delivers them (once per frame, before the game's callbacks).
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* logTypeName(LogType type);

// How much stack trace is attached per kind of message. C++ has no portable stack traces, so
// the mode is kept (and reported) but traces stay empty.
enum class StackTraceLogType : int { None = 0, ScriptOnly = 1, Full = 2 };

class Log {
 public:
  using Listener = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

  static void info(std::string_view text, const Object* context = nullptr);
  static void warning(std::string_view text, const Object* context = nullptr);
  static void error(std::string_view text, const Object* context = nullptr);
  static void assertion(std::string_view text, const Object* context = nullptr);
  // Logs "TypeName: message" of the exception.
  static void exception(const std::exception& e, const Object* context = nullptr);
  static void exception(std::exception_ptr e, const Object* context = nullptr);
  static void write(LogType type, std::string_view text, const Object* context = nullptr);

  // Listeners hear every message on the main thread; returns a token for removal.
  static int addListener(Listener listener);
  static void removeListener(int token);

  // Called once per frame by the engine on the main thread.
  static void deliverQueued();
  // The thread that counts as the main thread (the one that first used the log, or set here).
  static void setMainThread();
  static bool isMainThread();

  // stderr echo; tests switch it off to keep output readable.
  static void setEchoToStderr(bool on);
  // Lowest type echoed to stderr (Error is most severe). Default: everything.
  static void setEchoFilter(LogType mostVerbose);
  // How a context object is described in stderr lines (set by the object model).
  static void setContextDescriber(std::string (*describer)(const Object*));

  static void setStackTraceLogType(LogType type, StackTraceLogType mode);
  static StackTraceLogType stackTraceLogType(LogType type);

  // Drops every listener and queued line and restores the stack-trace modes (tests).
  static void reset();
};

}  // namespace engine
