// Stand-in for the Android system bridge: answers that a device would give, configured
// by tests or the command line. "Null" answers are empty optionals.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AndroidBridgeAnswers {
  bool available = true;  // the engine clears it when the run-time platform is not Android
  std::optional<std::string> packageName = std::string("com.example.game");
  int sdkLevel = 33;
  std::optional<std::string> locale = std::string("en_US");
  std::optional<std::string> installer;  // side-loaded: no installer
  std::map<std::string, std::string> metaData;
  std::optional<std::string> androidId;
  std::optional<std::string> advertisingId;  // limited ad tracking: always null
  bool isTelevision = false;
  std::optional<std::string> downloadsDirectory = std::string("/storage/emulated/0/Download");
};

class AndroidBridge {
 public:
  // Every query gives null (or 0 / false) while the bridge is not available.
  static bool available();
  static std::optional<std::string> packageName();
  static int sdkLevel();
  static std::optional<std::string> locale();
  static std::optional<std::string> installerPackageName();
  static std::optional<std::string> metaDataString(const std::string& name);
  static std::optional<std::string> androidId();
  static std::optional<std::string> advertisingId();
  static bool isTelevision();
  static std::optional<std::string> downloadsDirectory();
  // Asks the media scanner to index local files. The stand-in records the request (while the
  // bridge is available) so callers can be checked.
  static void scanMediaFiles(const std::vector<std::string>& localPaths);
  static std::vector<std::string> scannedMediaFiles();

  static AndroidBridgeAnswers answers();
  static void setAnswers(AndroidBridgeAnswers answers);
  static void setAvailable(bool available);
  static void reset();
};

}  // namespace engine
