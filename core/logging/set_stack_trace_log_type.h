// Chooses, when created, how much stack trace the engine attaches to each kind of message.
#pragma once
#include "engine/base/log.h"
#include "engine/core/host_behaviour.h"

namespace Vt::Essentials {

class SetStackTraceLogType final : public engine::HostBehaviour {
  ENGINE_TYPE(SetStackTraceLogType, "Vt.Essentials.SetStackTraceLogType", engine::HostBehaviour)

 public:
  engine::StackTraceLogType error = engine::StackTraceLogType::ScriptOnly;
  engine::StackTraceLogType assert_ = engine::StackTraceLogType::ScriptOnly;
  engine::StackTraceLogType warning = engine::StackTraceLogType::ScriptOnly;
  engine::StackTraceLogType log = engine::StackTraceLogType::ScriptOnly;
  engine::StackTraceLogType exception = engine::StackTraceLogType::ScriptOnly;

  static void reflect(engine::TypeBuilder<SetStackTraceLogType>& t);

 protected:
  void onCreate() override;
};

}  // namespace Vt::Essentials
