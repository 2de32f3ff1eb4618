/*
 * Routes log messages to stderr and to registered listeners, using one process-wide state guarded
 * by one mutex. The info-to-exception helpers all end in write, which echoes at once and then
 * either calls the listeners directly on the main thread or queues the line. deliverQueued later
 * empties that queue through the same deliver function. Listeners run with the mutex released, so
 * they may use the log themselves.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/exceptions.h"

namespace engine {
namespace {

struct Entry {
  int token;
  Log::Listener fn;
};

struct Queued {
  std::string text;
  LogType type;
};

struct State {
  std::mutex mutex;
  std::vector<Entry> listeners;
  std::vector<Queued> queued;
  int nextToken = 1;
  bool echo = true;
  LogType echoFilter = LogType::Log;
  std::thread::id mainThread{};
  bool mainSet = false;
  std::string (*describer)(const Object*) = nullptr;
  StackTraceLogType stackModes[5] = {StackTraceLogType::ScriptOnly, StackTraceLogType::ScriptOnly,
                                     StackTraceLogType::ScriptOnly, StackTraceLogType::ScriptOnly,
                                     StackTraceLogType::ScriptOnly};
};

// Built on first use, so logging works even from the initialisers of other static objects.
State& state() {
  static State s;
  return s;
}

// Ranks types from most severe (0) to least, because the LogType numbers are not in that order:
// Exception is 4 there but ranks first here.
int severity(LogType t) {
  switch (t) {
    case LogType::Exception: return 0;
    case LogType::Error: return 1;
    case LogType::Assert: return 2;
    case LogType::Warning: return 3;
    case LogType::Log: return 4;
  }
  return 4;
}

void deliver(const std::string& text, LogType type) {
  auto& s = state();
  std::vector<Entry> snapshot;
  {
    std::lock_guard lock(s.mutex);
    // Calling a copy lets a listener log, add or remove listeners without locking the mutex twice
    // or disturbing the loop. A listener removed during delivery can still receive the current
    // message.
    snapshot = s.listeners;
  }
  for (auto& e : snapshot) {
    try {
      e.fn(text, std::string(), type);
    } catch (...) {
      // A failing listener must not silence the others or recurse into the log.
    }
  }
}

}  // namespace

const char* logTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void Log::info(std::string_view text, const Object* context) { write(LogType::Log, text, context); }
void Log::warning(std::string_view text, const Object* context) { write(LogType::Warning, text, context); }
void Log::error(std::string_view text, const Object* context) { write(LogType::Error, text, context); }
void Log::assertion(std::string_view text, const Object* context) { write(LogType::Assert, text, context); }
void Log::exception(const std::exception& e, const Object* context) {
  write(LogType::Exception, describeException(e), context);
}
void Log::exception(std::exception_ptr e, const Object* context) {
  write(LogType::Exception, describeException(e), context);
}

void Log::write(LogType type, std::string_view text, const Object* context) {
  auto& s = state();
  std::string line(text);
  bool onMain;
  {
    std::lock_guard lock(s.mutex);
    // Without an earlier setMainThread, the first thread to write becomes the main thread.
    if (!s.mainSet) {
      s.mainThread = std::this_thread::get_id();
      s.mainSet = true;
    }
    onMain = s.mainThread == std::this_thread::get_id();
    // With the filter at Warning (rank 3), an Error (1) is echoed and a Log (4) is not. The filter
    // affects stderr only; listeners still get the message.
    if (s.echo && severity(type) <= severity(s.echoFilter)) {
      std::string ctx;
      // Runs while the mutex is held, so the describer must not call back into Log.
      if (context && s.describer) ctx = " (" + s.describer(context) + ")";
      std::fprintf(stderr, "[%s] %s%s\n", logTypeName(type), line.c_str(), ctx.c_str());
    }
    // The line is moved into the queue only after the echo has used it. The context is not queued,
    // so listeners do not see it.
    if (!onMain) {
      s.queued.push_back({std::move(line), type});
      return;
    }
  }
  deliver(line, type);
}

int Log::addListener(Listener listener) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Tokens only count up, and reset does not restart them, so an old token cannot remove a newer
  // listener.
  int token = s.nextToken++;
  s.listeners.push_back({token, std::move(listener)});
  return token;
}

void Log::removeListener(int token) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [token](const Entry& e) { return e.token == token; });
}

void Log::deliverQueued() {
  auto& s = state();
  std::vector<Queued> pending;
  {
    std::lock_guard lock(s.mutex);
    // Swapping keeps the lock short and fixes the batch: lines queued while it is being delivered
    // wait for the next call.
    pending.swap(s.queued);
  }
  for (auto& q : pending) deliver(q.text, q.type);
}

void Log::setMainThread() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.mainThread = std::this_thread::get_id();
  s.mainSet = true;
}

bool Log::isMainThread() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Until a main thread is known, every thread counts as it.
  return !s.mainSet || s.mainThread == std::this_thread::get_id();
}

void Log::setEchoToStderr(bool on) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = on;
}

void Log::setEchoFilter(LogType mostVerbose) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.echoFilter = mostVerbose;
}

void Log::setContextDescriber(std::string (*describer)(const Object*)) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.describer = describer;
}

void Log::setStackTraceLogType(LogType type, StackTraceLogType mode) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The enum value is the index, so LogType has to stay within 0 to 4 to match the five slots.
  s.stackModes[static_cast<int>(type)] = mode;
}

StackTraceLogType Log::stackTraceLogType(LogType type) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.stackModes[static_cast<int>(type)];
}

// The echo settings, describer and main thread are left as they were.
void Log::reset() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.listeners.clear();
  s.queued.clear();
  for (auto& m : s.stackModes) m = StackTraceLogType::ScriptOnly;
}

}  // namespace engine
