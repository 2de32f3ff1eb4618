/*
 * Holds typed preferences in a map guarded by one mutex and moves them to and from a JSON file.
 * Opening replaces the map with the entries that pass a type and range check, and setters and
 * getters then work on memory alone. Nothing reaches the disk until save(), which takes a snapshot
 * under the lock and writes it after unlocking. Each JSON entry carries its kind next to its
 * value, so an integer and a float stay distinct across a reload.
 */
#include "engine/assets/prefs_store.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/atomic_file.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace engine {
namespace {

using json = nlohmann::json;
constexpr int kFormatVersion = 1;

const StaticResetEntry kReset{"engine::PrefsStore", [] { PrefsStore::global().reset(); }};

// Keeps an unreadable file for inspection; the next save writes a fresh one.
void keepAside(const std::filesystem::path& file, bool copy) {
  // The error_code overloads keep a failed copy or rename from throwing out of open(); the failure
  // is only logged.
  std::error_code ec;
  const auto aside = std::filesystem::path(file.string() + ".corrupt");
  if (copy) {
    // Without overwrite_existing the copy would fail as soon as an earlier ".corrupt" file exists.
    std::filesystem::copy_file(file, aside, std::filesystem::copy_options::overwrite_existing, ec);
  } else {
    std::filesystem::rename(file, aside, ec);
  }
  if (ec) Log::error("[PrefsStore] Could not keep the unreadable file aside: " + ec.message());
  else Log::warning("[PrefsStore] Kept the unreadable file as " + aside.filename().string());
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file) { open(std::move(file)); }

PrefsStore& PrefsStore::global() {
  static PrefsStore store;
  return store;
}

void PrefsStore::open(std::filesystem::path file) {
  // The lock is held through the whole load, so other threads see either the old contents or the
  // loaded ones, never a half-filled map.
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
  values_.clear();
  loadLocked();
}

// The caller must hold mutex_ and have emptied values_, since entries are added to whatever is
// there.
void PrefsStore::loadLocked() {
  std::error_code ec;
  // If the existence check itself fails, exists() returns false and the store stays empty, as for
  // a missing file.
  if (file_.empty() || !std::filesystem::exists(file_, ec)) return;
  std::string readError;
  auto text = readWholeFile(file_, &readError);
  if (!text) {
    // Unreadable (a folder, no permission): leave it where it is, start empty.
    Log::error("[PrefsStore] Could not read " + file_.string() + ": " + readError);
    // file_ stays set here, so a later save() still targets this path.
    return;
  }
  json doc = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  // The order matters: contains() must come before doc["entries"], because indexing a non-const
  // object with a missing key would insert a null.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_object()) {
    Log::error("[PrefsStore] Preferences file " + file_.string() + " is corrupt; starting with empty preferences");
    // Nothing could be used, so the file is moved away whole and the path is free for the next
    // save.
    keepAside(file_, /*copy=*/false);
    return;
  }
  bool skipped = false;
  for (const auto& [key, entry] : doc["entries"].items()) {
    // A null pointer stands for an entry that is no object or lacks the field; such an entry falls
    // through to the skip below instead of throwing.
    const json* type = entry.is_object() && entry.contains("type") ? &entry["type"] : nullptr;
    const json* value = entry.is_object() && entry.contains("value") ? &entry["value"] : nullptr;
    bool ok = false;
    if (type && value && type->is_string()) {
      const auto& t = type->get_ref<const std::string&>();
      if (t == "int" && value->is_number_integer()) {
        const auto v = value->get<std::int64_t>();
        // The value is read as 64 bits first so that an oversized number is skipped instead of
        // wrapped: 3000000000 exceeds 2147483647 and is not loaded.
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
          values_[key] = static_cast<std::int32_t>(v);
          ok = true;
        }
      } else if (t == "float" && value->is_number()) {
        // Any JSON number is accepted for a float, so a file holding 2 instead of 2.0 still loads.
        values_[key] = value->get<float>();
        ok = true;
      } else if (t == "string" && value->is_string()) {
        values_[key] = value->get<std::string>();
        ok = true;
      }
    }
    if (!ok) {
      Log::warning("[PrefsStore] Skipped unreadable preference \"" + key + "\"");
      skipped = true;
    }
  }
  // One copy covers all skipped entries. The original stays in place for now, but the next save
  // writes only what was loaded, so the copy is what preserves the skipped ones.
  if (skipped) keepAside(file_, /*copy=*/true);
}

void PrefsStore::setInt(std::string_view key, std::int32_t value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), value);
}

void PrefsStore::setFloat(std::string_view key, float value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), value);
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), std::string(value));
}

std::int32_t PrefsStore::getInt(std::string_view key, std::int32_t defaultValue) const {
  std::lock_guard lock(mutex_);
  // The map's std::less<> comparator lets find() take the string_view without building a temporary
  // string.
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // get_if gives null for another kind and nothing is converted: a key set with setFloat to 2.0
  // returns the default here.
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : defaultValue;
}

float PrefsStore::getFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PrefsStore::getString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

bool PrefsStore::has(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

PrefKind PrefsStore::kindOf(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return PrefKind::None;
  // The indices follow the order of the alternatives in Value; reordering that variant means
  // changing these cases too.
  switch (it->second.index()) {
    case 0: return PrefKind::Int;
    case 1: return PrefKind::Float;
    default: return PrefKind::String;
  }
}

void PrefsStore::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void PrefsStore::removeAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
}

std::vector<std::string> PrefsStore::keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  // The keys are copied in the map's sorted order, so the caller can remove entries while going
  // through the result.
  for (const auto& [k, v] : values_) out.push_back(k);
  return out;
}

// Only the snapshot is built under the lock; the slow disk write runs without it, so other threads
// can keep reading and setting. A value set after the snapshot waits for the next save().
bool PrefsStore::save() {
  std::string bytes;
  std::filesystem::path file;
  {
    std::lock_guard lock(mutex_);
    if (file_.empty()) {
      Log::error("[PrefsStore] save() without a file; nothing written");
      return false;
    }
    // The path is copied because open() or reset() may change file_ once the lock is released.
    file = file_;
    json entries = json::object();
    for (const auto& [key, value] : values_) {
      if (const auto* i = std::get_if<std::int32_t>(&value)) {
        entries[key] = {{"type", "int"}, {"value", *i}};
      } else if (const auto* f = std::get_if<float>(&value)) {
        // JSON has no NaN or infinity: such a value stays in memory but is left out of the file.
        if (std::isfinite(*f)) entries[key] = {{"type", "float"}, {"value", *f}};
        else Log::warning("[PrefsStore] Preference \"" + key + "\" is not a finite number; not saved");
      } else {
        // Only the string alternative is left at this point, so std::get cannot throw.
        entries[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
      }
    }
    // Invalid UTF-8 in a string must not throw out of save(): replace it.
    bytes = json{{"version", kFormatVersion}, {"entries", entries}}.dump(1, '\t', false,
                                                                        json::error_handler_t::replace);
  }
  const auto result = writeFileAtomically(file, bytes);
  if (!result) {
    Log::error("[PrefsStore] Could not save " + file.string() + ": " + result.error);
    return false;
  }
  return true;
}

// With the path cleared as well, save() refuses to write until open() names a file again.
void PrefsStore::reset() {
  std::lock_guard lock(mutex_);
  values_.clear();
  file_.clear();
}

}  // namespace engine
