// Android system queries through the engine's Android bridge; every query answers null off
// Android or when the system does not know.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Vt::Essentials {

class AndroidHelper {
 public:
  static std::optional<std::string> getPackageName();
  static std::optional<std::string> getLocalPersistantDataPath();
  static std::optional<std::string> getPackageInstaller();
  static std::optional<std::string> getSystemLanguage();
  static std::optional<std::string> getMetaDataString(const std::string& name);
  static std::optional<std::string> getAndroidID();
  static std::optional<std::string> getAdvertisingID();
  static int getSdkVersion();
  static std::optional<std::string> getDownloadsDirectory();
  // Asks the system's media scanner to index the files behind the given URIs ("file://..."
  // or plain local paths), so they show up in galleries and file browsers.
  static void makeVisible(const std::vector<std::string>& uris);
};

// Whether the device is an Android TV, asked once and cached.
class AndroidDeviceTypeDetection {
 public:
  static bool isAndroidTV();
  static void resetStatics();
};

}  // namespace Vt::Essentials
