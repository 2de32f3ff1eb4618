// Player preferences: string key -> int32, float or string, one kind per key. Kept in
// memory; save() writes the JSON file atomically. A file that cannot be read is kept
// aside as "<name>.corrupt" and the store starts empty.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class PrefKind { None, Int, Float, String };

class PrefsStore {
 public:
  PrefsStore() = default;
  // Opens (loads) the file at once.
  explicit PrefsStore(std::filesystem::path file);

  // The process-wide store; the engine opens it at "<persistent>/prefs.json" on start.
  static PrefsStore& global();

  // Drops what is in memory and loads the file (missing file: empty store).
  void open(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }

  // A set replaces any earlier value of the key, also of another kind.
  void setInt(std::string_view key, std::int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  // A missing key, or one holding another kind, gives the default.
  std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

  bool has(std::string_view key) const;
  PrefKind kindOf(std::string_view key) const;
  void remove(std::string_view key);
  void removeAll();
  std::vector<std::string> keys() const;

  // Writes the file; false (with a log line) when there is no file or the write failed.
  // Memory is unchanged either way.
  bool save();

  // Forgets the values and the file (tests).
  void reset();

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  void loadLocked();

  mutable std::mutex mutex_;
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
