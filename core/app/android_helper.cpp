/*
 * Passes system queries on to the engine's Android bridge, with two pieces of work added on the
 * way: building the private data path from the package name, and turning file URIs into plain
 * paths for the media scanner. The television check keeps its first answer in a static that a
 * static reset clears, so later calls neither ask the bridge nor log again.
 */
#include "core/app/android_helper.h"

#include <string_view>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/platform/android_bridge.h"

namespace Vt::Essentials {

std::optional<std::string> AndroidHelper::getPackageName() { return engine::AndroidBridge::packageName(); }

std::optional<std::string> AndroidHelper::getLocalPersistantDataPath() {
  auto pkg = getPackageName();
  if (!pkg) return std::nullopt;
  // Composed from the package name rather than asked of the system: com.example.game gives
  // /data/data/com.example.game/files.
  return "/data/data/" + *pkg + "/files";
}

std::optional<std::string> AndroidHelper::getPackageInstaller() {
  if (!engine::AndroidBridge::available()) return std::nullopt;
  return engine::AndroidBridge::installerPackageName();
}

std::optional<std::string> AndroidHelper::getSystemLanguage() { return engine::AndroidBridge::locale(); }

std::optional<std::string> AndroidHelper::getMetaDataString(const std::string& name) {
  if (!engine::AndroidBridge::available()) return std::nullopt;
  return engine::AndroidBridge::metaDataString(name);
}

std::optional<std::string> AndroidHelper::getAndroidID() { return engine::AndroidBridge::androidId(); }
std::optional<std::string> AndroidHelper::getAdvertisingID() { return engine::AndroidBridge::advertisingId(); }
int AndroidHelper::getSdkVersion() { return engine::AndroidBridge::sdkLevel(); }
std::optional<std::string> AndroidHelper::getDownloadsDirectory() {
  return engine::AndroidBridge::downloadsDirectory();
}

void AndroidHelper::makeVisible(const std::vector<std::string>& uris) {
  constexpr std::string_view kFileScheme = "file://";
  std::vector<std::string> local;
  local.reserve(uris.size());
  for (const std::string& uri : uris) {
    std::string_view u = uri;
    if (u.substr(0, kFileScheme.size()) == kFileScheme) u.remove_prefix(kFileScheme.size());
    local.emplace_back(u);
  }
  engine::AndroidBridge::scanMediaFiles(local);
}

namespace {
std::optional<bool>& tvCache() {
  static std::optional<bool> v;
  static engine::StaticResetEntry reset{"AndroidDeviceTypeDetection", [] { v.reset(); }};
  return v;
}
}  // namespace

bool AndroidDeviceTypeDetection::isAndroidTV() {
  auto& cache = tvCache();
  if (cache) return *cache;
  if (!engine::AndroidBridge::available()) {
    engine::Log::error("Error while checking device type: the Android system bridge is not available");
    engine::Log::info("assuming AndroidTV = false");
    // A missing bridge is cached as false too, so the error is logged once and not on every call.
    cache = false;
    return false;
  }
  cache = engine::AndroidBridge::isTelevision();
  if (*cache) engine::Log::info("AndroidTV detected");
  return *cache;
}

void AndroidDeviceTypeDetection::resetStatics() { tvCache().reset(); }

}  // namespace Vt::Essentials
