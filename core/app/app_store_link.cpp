/*
 * Turns the configured store and its id into a store link and has the engine open it. Rating and
 * store page both go through open() and differ only in the warning text, so they lead to the same
 * address. open() first sorts out platforms without a store; link() then picks and trims the id
 * and builds the address, and an empty result ends the call without a message.
 */
#include "core/app/app_store_link.h"

#include "core/app/android_helper.h"
#include "engine/base/log.h"
#include "engine/loop/application.h"

namespace Vt::Essentials {

namespace {

constexpr const char* kAppleStoreHost = "apps.apple.com";

// An id of nothing but whitespace comes back empty, which link() treats as not configured; " 123 "
// gives "123".
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> AppStoreLink::link() const {
  std::string id;
  switch (appStorePlatform) {
    case AppStorePlatform::Ios: id = iOS_AppId; break;
    case AppStorePlatform::Mac: id = Mac_AppId; break;
    case AppStorePlatform::GooglePlayStore: id = GooglePlayStore_AppId; break;
    case AppStorePlatform::Amazon: id = Amazon_AppId; break;
    default: break;
  }
  id = trimmed(id);
  if (id.empty()) return std::nullopt;
  switch (appStorePlatform) {
    case AppStorePlatform::Ios: return std::string("itms-apps://") + kAppleStoreHost + "/app/id" + id;
    case AppStorePlatform::Mac: return std::string("macappstore://") + kAppleStoreHost + "/app/id" + id;
    case AppStorePlatform::GooglePlayStore:
      // On Android TV there is no link even with an id set, so open() does nothing there.
      if (AndroidDeviceTypeDetection::isAndroidTV()) return std::nullopt;
      return "market://details?id=" + id;
    case AppStorePlatform::Amazon:
      if (AndroidDeviceTypeDetection::isAndroidTV()) return std::nullopt;
      // A dot marks a package name: "com.a.b" gives "?p=com.a.b", while an id without a dot, such
      // as "B00X", gives "?asin=B00X".
      return (id.find('.') != std::string::npos ? "amzn://apps/android?p=" : "amzn://apps/android?asin=") + id;
    default: return std::nullopt;
  }
}

void AppStoreLink::open(const char* unsupportedWarning) {
  AppStoreLink* s = instance();
  if (!s) return;
  const auto p = s->appStorePlatform;
  if (p != AppStorePlatform::Ios && p != AppStorePlatform::Mac && p != AppStorePlatform::GooglePlayStore &&
      p != AppStorePlatform::Amazon) {
    // Disabled has no id: the call ends silently like any other missing id.
    if (p != AppStorePlatform::Disabled) engine::Log::warning(unsupportedWarning, s);
    return;
  }
  if (auto url = s->link()) engine::Application::openUrl(*url);
}

void AppStoreLink::reviewApp() { open("Unsupported platform for ReviewApp"); }
void AppStoreLink::openStore() { open("Unsupported platform for OpenStore"); }

void AppStoreLink::reflect(engine::TypeBuilder<AppStoreLink>& t) {
  t.field("iOS_AppId", &AppStoreLink::iOS_AppId);
  t.field("Mac_AppId", &AppStoreLink::Mac_AppId);
  t.field("GooglePlayStore_AppId", &AppStoreLink::GooglePlayStore_AppId);
  t.field("Amazon_AppId", &AppStoreLink::Amazon_AppId);
}

}  // namespace Vt::Essentials
