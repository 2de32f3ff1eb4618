/*
 * Passes the five stack-trace settings, one for each log type, to the engine's log when the
 * component is created; a field changed after that is not handed on from here.
 */
#include "core/logging/set_stack_trace_log_type.h"

namespace Vt::Essentials {

void SetStackTraceLogType::reflect(engine::TypeBuilder<SetStackTraceLogType>& t) {
  t.field("error", &SetStackTraceLogType::error);
  // The registered name has no trailing underscore, unlike the member.
  t.field("assert", &SetStackTraceLogType::assert_);
  t.field("warning", &SetStackTraceLogType::warning);
  t.field("log", &SetStackTraceLogType::log);
  t.field("exception", &SetStackTraceLogType::exception);
}

void SetStackTraceLogType::onCreate() {
  using engine::Log;
  using engine::LogType;
  Log::setStackTraceLogType(LogType::Error, error);
  Log::setStackTraceLogType(LogType::Assert, assert_);
  Log::setStackTraceLogType(LogType::Warning, warning);
  Log::setStackTraceLogType(LogType::Log, log);
  Log::setStackTraceLogType(LogType::Exception, exception);
}

}  // namespace Vt::Essentials
