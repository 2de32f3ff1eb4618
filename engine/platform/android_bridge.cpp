/*
 * Answers Android system queries from one process-wide set of values in memory, without calling
 * the platform. Queries with a null, zero or false fallback go through ask, which locks, checks
 * availability and copies one value out. The setters and reset change the same set under the same
 * mutex, which also guards the list of scanned paths.
 */
#include "engine/platform/android_bridge.h"

#include <mutex>

#include "engine/base/static_reset.h"

namespace engine {
namespace {

// A function-local static is built on first use, so it is ready even for calls made during static
// initialization.
std::mutex& bridgeMutex() {
  static std::mutex m;
  return m;
}
AndroidBridgeAnswers& current() {
  static AndroidBridgeAnswers a;
  return a;
}
std::vector<std::string>& scanned() {
  static std::vector<std::string> v;
  return v;
}

const StaticResetEntry kReset{"engine::AndroidBridge", [] { AndroidBridge::reset(); }};

// f runs with the mutex held and must not call AndroidBridge, because std::mutex is not recursive.
// The empty braces give a null optional, 0 or false, depending on what f returns.
template <class F>
auto ask(F f) -> decltype(f(current())) {
  std::lock_guard lock(bridgeMutex());
  if (!current().available) return {};
  return f(current());
}

}  // namespace

bool AndroidBridge::available() {
  std::lock_guard lock(bridgeMutex());
  return current().available;
}
std::optional<std::string> AndroidBridge::packageName() {
  return ask([](const AndroidBridgeAnswers& a) { return a.packageName; });
}
int AndroidBridge::sdkLevel() {
  return ask([](const AndroidBridgeAnswers& a) { return a.sdkLevel; });
}
std::optional<std::string> AndroidBridge::locale() {
  return ask([](const AndroidBridgeAnswers& a) { return a.locale; });
}
std::optional<std::string> AndroidBridge::installerPackageName() {
  return ask([](const AndroidBridgeAnswers& a) { return a.installer; });
}
std::optional<std::string> AndroidBridge::metaDataString(const std::string& name) {
  return ask([&](const AndroidBridgeAnswers& a) -> std::optional<std::string> {
    auto it = a.metaData.find(name);
    if (it == a.metaData.end()) return std::nullopt;
    return it->second;
  });
}
std::optional<std::string> AndroidBridge::androidId() {
  return ask([](const AndroidBridgeAnswers& a) { return a.androidId; });
}
std::optional<std::string> AndroidBridge::advertisingId() {
  return ask([](const AndroidBridgeAnswers& a) { return a.advertisingId; });
}
bool AndroidBridge::isTelevision() {
  return ask([](const AndroidBridgeAnswers& a) { return a.isTelevision; });
}
std::optional<std::string> AndroidBridge::downloadsDirectory() {
  return ask([](const AndroidBridgeAnswers& a) { return a.downloadsDirectory; });
}

void AndroidBridge::scanMediaFiles(const std::vector<std::string>& localPaths) {
  std::lock_guard lock(bridgeMutex());
  if (!current().available) return;
  // Repeated paths are kept, in the order of the requests.
  scanned().insert(scanned().end(), localPaths.begin(), localPaths.end());
}
std::vector<std::string> AndroidBridge::scannedMediaFiles() {
  std::lock_guard lock(bridgeMutex());
  return scanned();
}

// Unlike the single queries, this returns the stored values even while the bridge is unavailable.
AndroidBridgeAnswers AndroidBridge::answers() {
  std::lock_guard lock(bridgeMutex());
  return current();
}
// Replaces the availability flag too, so a default-built argument makes the bridge available
// again.
void AndroidBridge::setAnswers(AndroidBridgeAnswers answers) {
  std::lock_guard lock(bridgeMutex());
  current() = std::move(answers);
}
void AndroidBridge::setAvailable(bool available) {
  std::lock_guard lock(bridgeMutex());
  current().available = available;
}
void AndroidBridge::reset() {
  std::lock_guard lock(bridgeMutex());
  current() = AndroidBridgeAnswers{};
  scanned().clear();
}

}  // namespace engine
