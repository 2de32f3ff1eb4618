/*
 * Answers questions about frame rate, vertical sync and debug build, also when no configuration
 * object exists. The frame-rate and sync getters ask their hook first, then the existing instance,
 * then the built-in default. They do so on each call, so a newly installed hook counts from the
 * next query on.
 */
#include "core/app/config_essentials.h"

#include <cstdio>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/loop/application.h"

namespace Vt::Essentials {

std::function<std::int32_t()> Config_Essentials::highFPSEval;
std::function<std::int32_t()> Config_Essentials::lowFPSEval;
std::function<Config_Essentials::VSync()> Config_Essentials::highVSyncEval;
std::function<Config_Essentials::VSync()> Config_Essentials::lowVSyncEval;

namespace {

// A static reset drops the hooks, so functions installed earlier are not called afterwards.
engine::StaticResetEntry resetEvals{"Config_Essentials", [] { Config_Essentials::resetStatics(); }};

// Checks for an instance before asking for it, so that callers get null and can fall back to their
// defaults.
Config_Essentials* existing() {
  return Config_Essentials::doesSingletonInstanceExist(false) ? Config_Essentials::instance() : nullptr;
}

// The invariant culture's general date and time form.
std::string generalDateTime(const engine::DateTimeParts& p) {
  // With a four-digit year the text has 19 characters, month before day, as in "03/09/2024
  // 07:05:02".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", p.month, p.day, p.year, p.hour, p.minute,
                p.second);
  return buf;
}

}  // namespace

void Config_Essentials::resetStatics() {
  highFPSEval = nullptr;
  lowFPSEval = nullptr;
  highVSyncEval = nullptr;
  lowVSyncEval = nullptr;
}

bool Config_Essentials::debugBuild() {
  Config_Essentials* c = existing();
  // The flag can only switch debug on; when it is false the engine's own answer still decides.
  if (c && c->_debugBuild) return true;
  return engine::Application::isDebugBuild();
}

std::int32_t Config_Essentials::getHighFPS() {
  // The hook's number is returned as it is, without a range check, and hides the instance's value
  // completely.
  if (highFPSEval) return highFPSEval();
  if (Config_Essentials* c = existing()) return c->highFPS;
  return _defaultHighFPS;
}

std::int32_t Config_Essentials::getLowFPS() {
  if (lowFPSEval) return lowFPSEval();
  if (Config_Essentials* c = existing()) return c->lowFPS;
  return _defaultLowFPS;
}

Config_Essentials::VSync Config_Essentials::getHighVSync() {
  if (highVSyncEval) return highVSyncEval();
  if (Config_Essentials* c = existing()) return c->highVSync;
  return _defaultHighVsync;
}

Config_Essentials::VSync Config_Essentials::getLowVSync() {
  if (lowVSyncEval) return lowVSyncEval();
  if (Config_Essentials* c = existing()) return c->lowVSync;
  return _defaultLowVsync;
}

std::string Config_Essentials::startLine() const {
  // One clock reading serves both texts, so local time and UTC name the same instant.
  const auto now = engine::Clock::now();
  return engine::Application::productName() + "\r\nVersion: " + _applicationVersion +
         "\r\nTime: " + generalDateTime(engine::Clock::local(now)) +
         " - Utc: " + generalDateTime(engine::Clock::utc(now));
}

void Config_Essentials::onCreate() {
  // Logged before the base class does its part, so the start line precedes whatever that step
  // logs.
  engine::Log::info(startLine(), this);
  SingletonInitializationBehaviour<Config_Essentials>::onCreate();
}

void Config_Essentials::reflect(engine::TypeBuilder<Config_Essentials>& t) {
  t.field("_applicationVersion", &Config_Essentials::_applicationVersion);
  t.field("_debugBuild", &Config_Essentials::_debugBuild);
  t.field("highFPS", &Config_Essentials::highFPS);
  t.field("lowFPS", &Config_Essentials::lowFPS);
}

}  // namespace Vt::Essentials
