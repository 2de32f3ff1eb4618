/*
 * Keeps the process-wide settings of the running game in one State object, which the static
 * Application methods read and write through st(). The folder getters fill their fields on first
 * use: an empty path means not looked up yet, and the persistent folder is also created then. At
 * startup resolvePaths can set all folders at once, and preparePersistentDataDir then proves the
 * save folder writable and returns a message instead of only logging. Quit handlers are kept with
 * tokens and asked in order of registration. reset() puts every field back to its default.
 */
#include "engine/loop/application.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/loop/engine.h"
#include "engine/platform/content_locator.h"

namespace engine {
namespace fs = std::filesystem;

// The switch has no default case, so a value it does not list falls through to the code below,
// which logs and throws.
Platform platformOf(RuntimePlatform rp) {
  switch (rp) {
    case RuntimePlatform::OSXPlayer: return Platform::Mac;
    case RuntimePlatform::WindowsPlayer: return Platform::Windows;
    case RuntimePlatform::IPhonePlayer: return Platform::Ios;
    case RuntimePlatform::Android: return Platform::Android;
    case RuntimePlatform::LinuxPlayer: return Platform::Linux;
  }
  // A value without an enumerator name is reported by its number, so the message still tells which
  // one it was.
  std::string name(enumName(rp));
  if (name.empty()) name = std::to_string(static_cast<int>(rp));
  const std::string message = "Runtime platform " + name + " is not mapped to a platform!";
  Log::error(message);
  throw NotImplementedError(message);
}

namespace {

// The token is what removal searches for, since std::function objects cannot be compared with each
// other.
struct QuitVeto {
  EventToken token;
  std::function<bool()> fn;
};

// The initializers here are also the state after reset(), which assigns a fresh State.
struct State {
  std::string productName = "BridgeGame";
  std::string companyName = "BridgeGame";
  std::string version = "0.1.0";
  std::string identifier = "com.bridgegame.game";
  RuntimePlatform platform = RuntimePlatform::Android;
  bool debugBuild = false;
  bool focused = true;
  bool playing = false;
  std::string persistentDir;
  // Set after the first attempt to create the folder, successful or not, so that an error is
  // logged once and not on every call.
  bool persistentMade = false;
  std::string streamingDir;
  std::string dataDir;
  SystemLanguage language = SystemLanguage::English;
  int targetFrameRate = -1;
  std::vector<QuitVeto> vetoes;
  std::uint64_t nextVeto = 1;
  Event<> quitting;
  Event<bool> focusChanged;
  std::function<void(std::string_view)> urlOpener;
};

// Built on first call, so it can be used during static initialization whatever the order of the
// source files.
State& st() {
  static State s;
  return s;
}

StaticResetEntry g_reset{"engine.Application", [] { Application::reset(); }};

// The account's home from the password database, never from a shared folder.
std::optional<std::string> accountHome() {
  // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // An account without an entry gives result 0 with a null found, so both are checked. The strings
  // of entry point into buffer, hence the copy returned below.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return std::nullopt;
  const fs::path home(found->pw_dir);
  if (!home.is_absolute()) return std::nullopt;
  return home.string();
}

// The null and empty tests come first because getenv returns null for an unset variable, from
// which no path may be built.
bool absoluteValue(const char* value) { return value && *value && fs::path(value).is_absolute(); }

}  // namespace

// The first source that gives a value wins: ENGINE_PERSISTENT_DATA, XDG_DATA_HOME, HOME, then the
// account's home. The first is taken as it stands, even if relative and with no subfolder added;
// with HOME=/home/u the result is /home/u/.local/share/BridgeGame. problem may be null and is
// written only on failure.
std::optional<std::string> Application::defaultPersistentDataDir(std::string* problem) {
  if (const char* env = std::getenv("ENGINE_PERSISTENT_DATA"); env && *env) return std::string(env);
  fs::path base;
  // A relative XDG_DATA_HOME is to be ignored (XDG base directory rules), and so is a relative HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); absoluteValue(xdg)) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); absoluteValue(home)) {
    base = fs::path(home) / ".local" / "share";
  } else if (auto account = accountHome()) {
    base = fs::path(*account) / ".local" / "share";
  } else {
    if (problem)
      *problem = "no home folder is known (HOME is not set and the account has none); choose one with --data-dir";
    return std::nullopt;
  }
  return (base / "BridgeGame").string();
}

namespace {

std::string findContentDir(std::string_view executablePath) {
  ContentLocation where = locateContent(Application::defaultContentSearch(executablePath));
  if (where.found()) return where.dir;
  // Callers that check nothing themselves (tools, benchmarks) get the build tree's folder.
#ifdef ENGINE_BUILD_CONTENT_DIR
  return ENGINE_BUILD_CONTENT_DIR;
#else
  return {};
#endif
}

}  // namespace

SystemLanguage languageFromLocale(std::string_view locale) {
  std::string l;
  // Lowercases ASCII by hand, independent of the C locale, and turns '-' into '_': "pt-BR" becomes
  // "pt_br", which the next line cuts to "pt". Without a '_' the whole text is kept.
  for (char c : locale) l.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : (c == '-' ? '_' : c));
  auto lang = l.substr(0, l.find('_'));
  if (lang == "zh") {
    // The script or region tag decides: "zh-Hant-HK" is traditional, while "zh_CN" and a bare "zh"
    // are simplified.
    bool traditional = l.find("tw") != std::string::npos || l.find("hk") != std::string::npos ||
                       l.find("hant") != std::string::npos || l.find("mo") != std::string::npos;
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  // Several codes may share a language: "iw" and "in" are the older codes for "he" and "id".
  static const std::pair<const char*, SystemLanguage> table[] = {
      {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
      {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech},     {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
      {"en", SystemLanguage::English},   {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish},   {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
      {"el", SystemLanguage::Greek},     {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
      {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
      {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},   {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},    {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
      {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},  {"no", SystemLanguage::Norwegian},
      {"pl", SystemLanguage::Polish},    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
      {"ru", SystemLanguage::Russian},   {"sh", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
      {"sr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak}, {"sl", SystemLanguage::Slovenian},
      {"es", SystemLanguage::Spanish},   {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
      {"tr", SystemLanguage::Turkish},   {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
      {"hi", SystemLanguage::Hindi},
  };
  // The code must match in full, so "fil" is not taken for "fi".
  for (auto& [code, value] : table)
    if (lang == code) return value;
  return SystemLanguage::Unknown;
}

// The string getters return references into the State: a later setter or reset() changes the text
// behind them, so copy it to keep it.
const std::string& Application::productName() { return st().productName; }
void Application::setProductName(std::string v) { st().productName = std::move(v); }
const std::string& Application::companyName() { return st().companyName; }
void Application::setCompanyName(std::string v) { st().companyName = std::move(v); }
const std::string& Application::version() { return st().version; }
void Application::setVersion(std::string v) { st().version = std::move(v); }
const std::string& Application::identifier() { return st().identifier; }
void Application::setIdentifier(std::string v) { st().identifier = std::move(v); }

RuntimePlatform Application::platform() { return st().platform; }
void Application::setPlatform(RuntimePlatform p) { st().platform = p; }
bool Application::isMobilePlatform() {
  return st().platform == RuntimePlatform::Android || st().platform == RuntimePlatform::IPhonePlayer;
}
bool Application::isDebugBuild() { return st().debugBuild; }
void Application::setDebugBuild(bool v) { st().debugBuild = v; }
bool Application::isFocused() { return st().focused; }
void Application::setFocused(bool f) { st().focused = f; }
bool Application::isPlaying() { return st().playing; }
void Application::setPlaying(bool p) { st().playing = p; }

// Returns an empty string when no folder is known; callers must check for that.
const std::string& Application::persistentDataDir() {
  auto& s = st();
  if (s.persistentDir.empty()) {
    std::string problem;
    if (auto dir = defaultPersistentDataDir(&problem)) {
      s.persistentDir = *dir;
    } else {
      // Empty: the callers refuse to work without a folder rather than fall back to a shared one.
      if (!s.persistentMade) Log::error("No persistent data folder: " + problem);
      // Here the flag only marks the error as logged: later calls look for a folder again without
      // repeating the message.
      s.persistentMade = true;
      return s.persistentDir;
    }
  }
  if (!s.persistentMade) {
    std::error_code ec;
    fs::create_directories(s.persistentDir, ec);
    if (ec) Log::error("Could not create the persistent data folder '" + s.persistentDir + "': " + ec.message());
    s.persistentMade = true;
  }
  return s.persistentDir;
}
// Touches nothing on disk; clearing the flag lets the next persistentDataDir() create the new
// folder.
void Application::setPersistentDataDir(std::string dir) {
  st().persistentDir = std::move(dir);
  st().persistentMade = false;
}
const std::string& Application::streamingAssetsDir() {
  // After a search without result the field stays empty, so the next call searches again.
  if (st().streamingDir.empty()) st().streamingDir = findContentDir({});
  return st().streamingDir;
}
void Application::setStreamingAssetsDir(std::string dir) { st().streamingDir = std::move(dir); }
const std::string& Application::dataDir() {
  // Copies the path once: a later setStreamingAssetsDir does not change a data folder already
  // filled in.
  if (st().dataDir.empty()) st().dataDir = streamingAssetsDir();
  return st().dataDir;
}
void Application::setDataDir(std::string dir) { st().dataDir = std::move(dir); }

// Returns nothing on success, otherwise a sentence that says what is wrong.
std::optional<std::string> Application::preparePersistentDataDir() {
  auto& s = st();
  std::string problem;
  if (s.persistentDir.empty()) {
    auto dir = defaultPersistentDataDir(&problem);
    if (!dir) return "No folder for saves: " + problem + ".";
    s.persistentDir = *dir;
  }
  const std::string& dir = s.persistentDir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "The data folder '" + dir + "' cannot be created: " + ec.message() + ".";
  // With an error code passed, a failed query also gives false and ends here instead of throwing.
  if (!fs::is_directory(dir, ec)) return "The data folder '" + dir + "' is not a folder.";
  s.persistentMade = true;
  // Probes of runs that were killed (or whose unlink failed) would pile up: remove them first.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Separate from ec, which the loop condition tests: one entry that cannot be examined or
    // removed must not end the cleanup.
    std::error_code kind;
    // Does not follow links, so a link is judged and removed itself, not its target; folders with
    // such a name stay.
    const fs::file_type type = it->symlink_status(kind).type();
    if (name.rfind(".write-test-", 0) == 0 && (type == fs::file_type::regular || type == fs::file_type::symlink))
      fs::remove(it->path(), kind);
  }
  // Creating a file is the only test of writing that holds for every user, root included.
  std::string probe = (fs::path(dir) / ".write-test-XXXXXX").string();
  // mkstemp replaces the X characters in place and creates the file under a name not yet in use;
  // probe then holds the real name for unlink.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return "The data folder '" + dir + "' cannot be written: " + std::strerror(errno) + ".";
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

// Only gathers the places to look; locateContent does the search. An empty GAME_CONTENT_DIR counts
// as unset.
ContentSearch Application::defaultContentSearch(std::string_view executablePath) {
  ContentSearch search;
  if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && *env) search.environmentDir = env;
  search.executablePath = currentExecutablePath(std::string(executablePath));
#ifdef ENGINE_SHARE_NAME
  search.shareName = ENGINE_SHARE_NAME;
#endif
#ifdef ENGINE_BUILD_CONTENT_DIR
  search.buildTreeDir = ENGINE_BUILD_CONTENT_DIR;
#endif
  return search;
}

// A folder given as argument goes before the environment. If no default exists either, an empty
// path is stored and persistentDataDir() reports the problem when first asked.
void Application::resolvePaths(std::string_view dataDirArg, std::string_view executablePath) {
  setPersistentDataDir(dataDirArg.empty() ? defaultPersistentDataDir().value_or(std::string()) : std::string(dataDirArg));
  st().streamingDir = findContentDir(executablePath);
  st().dataDir = st().streamingDir;
}

SystemLanguage Application::systemLanguage() { return st().language; }
void Application::setSystemLanguage(SystemLanguage l) { st().language = l; }
int Application::targetFrameRate() { return st().targetFrameRate; }
// Zero and negative rates are all stored as -1; 60 stays 60.
void Application::setTargetFrameRate(int fps) { st().targetFrameRate = fps <= 0 ? -1 : fps; }

void Application::quit() {
  // Without a current engine this does nothing.
  if (auto* e = Engine::current()) e->requestQuit();
}

EventToken Application::addQuitVeto(std::function<bool()> handler) {
  EventToken t{st().nextVeto++};
  st().vetoes.push_back({t, std::move(handler)});
  return t;
}
void Application::removeQuitVeto(EventToken token) {
  std::erase_if(st().vetoes, [&](const QuitVeto& v) { return v.token == token; });
}
bool Application::askQuitVetoes() {
  // Works on a copy, since a handler may add or remove vetoes while it runs. One removed during
  // the round is still asked.
  auto copy = st().vetoes;
  for (auto& v : copy) {
    try {
      // The first refusal ends the round and later handlers are not asked; an empty handler counts
      // as consent.
      if (v.fn && !v.fn()) return false;
    } catch (const std::exception& e) {
      // A handler that throws a standard exception does not block quitting: the error is logged
      // and the next one is asked.
      Log::exception(e);
    }
  }
  return true;
}
Event<>& Application::quitting() { return st().quitting; }
Event<bool>& Application::focusChanged() { return st().focusChanged; }

void Application::openUrl(std::string_view url) {
  Log::info("[Application] open URL " + std::string(url));
  // Without an opener the URL is only logged. The view is passed on uncopied, so an opener that
  // works later needs its own copy.
  if (st().urlOpener) st().urlOpener(url);
}
void Application::setUrlOpener(std::function<void(std::string_view)> opener) { st().urlOpener = std::move(opener); }

// Drops the quit vetoes, the URL opener and the chosen folders too; the folder getters look them
// up afresh afterwards.
void Application::reset() { st() = State(); }

}  // namespace engine
