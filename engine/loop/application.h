// Process-wide application values: identity, platform, paths, language, frame rate, quit with
// its veto chain and the focus/quitting events.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/async/event.h"
#include "engine/base/enum.h"
#include "engine/platform/content_locator.h"

namespace engine {

ENGINE_ENUM(RuntimePlatform, (Android, 11), (LinuxPlayer, 13), (WindowsPlayer, 2), (OSXPlayer, 1),
            (IPhonePlayer, 8))

// The game's own platform kinds, which content (platform visibilities, presets) names.
ENGINE_ENUM(Platform, (Editor, 0), (Ios, 1), (Android, 2), (WP8, 3), (Windows, 4), (Mac, 5), (Linux, 6),
            (WebGL, 7), (XBoxOne, 8), (PS4, 9), (Vita, 10), (Switch, 11), (WSA, 12), (XBoxOne_GDK, 13),
            (XBoxScarlett_GDK, 14), (PS5, 15))

// The one mapping from run-time platform to platform kind. A run-time platform without a
// mapping logs an error and throws NotImplementedError: guessing one would pick wrong
// input maps and presets.
Platform platformOf(RuntimePlatform runtimePlatform);

ENGINE_ENUM(SystemLanguage, (Afrikaans, 0), (Arabic, 1), (Basque, 2), (Belarusian, 3), (Bulgarian, 4),
            (Catalan, 5), (Chinese, 6), (Czech, 7), (Danish, 8), (Dutch, 9), (English, 10), (Estonian, 11),
            (Faroese, 12), (Finnish, 13), (French, 14), (German, 15), (Greek, 16), (Hebrew, 17),
            (Hungarian, 18), (Icelandic, 19), (Indonesian, 20), (Italian, 21), (Japanese, 22), (Korean, 23),
            (Latvian, 24), (Lithuanian, 25), (Norwegian, 26), (Polish, 27), (Portuguese, 28), (Romanian, 29),
            (Russian, 30), (SerboCroatian, 31), (Slovak, 32), (Slovenian, 33), (Spanish, 34), (Swedish, 35),
            (Thai, 36), (Turkish, 37), (Ukrainian, 38), (Vietnamese, 39), (ChineseSimplified, 40),
            (ChineseTraditional, 41), (Unknown, 42), (Hindi, 43))

// Locale text ("de_DE", "zh-TW", "pt") to language; Unknown when not recognised.
SystemLanguage languageFromLocale(std::string_view locale);

class Application {
 public:
  static const std::string& productName();
  static void setProductName(std::string v);
  static const std::string& companyName();
  static void setCompanyName(std::string v);
  static const std::string& version();
  static void setVersion(std::string v);
  static const std::string& identifier();
  static void setIdentifier(std::string v);

  static RuntimePlatform platform();
  static void setPlatform(RuntimePlatform p);
  static bool isMobilePlatform();
  static bool isEditor() { return false; }
  static bool isDebugBuild();
  static void setDebugBuild(bool v);
  static bool isFocused();
  static bool isPlaying();

  // Writable folder for saves, prefs and logs (made on first use); empty when none is known.
  static const std::string& persistentDataDir();
  static void setPersistentDataDir(std::string dir);
  // Read-only content folder.
  static const std::string& streamingAssetsDir();
  static void setStreamingAssetsDir(std::string dir);
  // Folder of the built-in resources ("<dataDir>/Resources"); the content folder by default.
  static const std::string& dataDir();
  static void setDataDir(std::string dir);
  // Picks the folders from the command line value (may be empty), ENGINE_PERSISTENT_DATA,
  // XDG_DATA_HOME/HOME, and the content search below (the build tree's folder when it fails).
  static void resolvePaths(std::string_view dataDirArg, std::string_view executablePath);
  // The places this build looks for content: GAME_CONTENT_DIR, the install layout beside the
  // running executable, the build tree recorded at configure time.
  static ContentSearch defaultContentSearch(std::string_view executablePath);
  // The data folder when none is given: ENGINE_PERSISTENT_DATA, else "BridgeGame" in an absolute
  // XDG_DATA_HOME, in "$HOME/.local/share", or in the account's home from the password
  // database. None (with the reason) when no home is known: never a shared folder.
  static std::optional<std::string> defaultPersistentDataDir(std::string* problem = nullptr);
  // Makes the data folder and checks that a file can be created in it; the message for the
  // player when it cannot.
  static std::optional<std::string> preparePersistentDataDir();

  static SystemLanguage systemLanguage();
  static void setSystemLanguage(SystemLanguage l);

  // -1: as fast as the driver goes.
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);

  // Asks to quit: the veto chain runs at the next platform pump.
  static void quit();
  // Handlers asked in order; the first that answers false cancels that quit.
  static EventToken addQuitVeto(std::function<bool()> handler);
  static void removeQuitVeto(EventToken token);
  // Runs the chain; true when nobody vetoed.
  static bool askQuitVetoes();
  static Event<>& quitting();
  static Event<bool>& focusChanged();

  static void openUrl(std::string_view url);
  // The window driver installs the real opener.
  static void setUrlOpener(std::function<void(std::string_view)> opener);

  // Back to defaults (tests).
  static void reset();

 private:
  friend class Engine;
  static void setFocused(bool f);
  static void setPlaying(bool p);
};

}  // namespace engine
