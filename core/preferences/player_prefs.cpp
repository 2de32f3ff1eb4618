/*
 * Maps typed preferences onto integer, float and string entries of the global preferences store.
 * The raw accessors serve APlayerPref, whose value and setValue do the saving, while the two
 * cached settings save by themselves.
 */
#include "core/preferences/player_prefs.h"

namespace Vt::PlayerPreferences {

namespace {
engine::PrefsStore& store() { return engine::PrefsStore::global(); }
}  // namespace

bool Bool::rawGet() const { return store().getInt(Key, 0) == 1; }
void Bool::rawSet(const bool& v) { store().setInt(Key, v ? 1 : 0); }

std::int32_t Int::rawGet() const { return store().getInt(Key, 0); }
void Int::rawSet(const std::int32_t& v) { store().setInt(Key, v); }

float Float::rawGet() const { return store().getFloat(Key, 0.0f); }
void Float::rawSet(const float& v) { store().setFloat(Key, v); }

std::string String::rawGet() const { return store().getString(Key, ""); }
void String::rawSet(const std::string& v) { store().setString(Key, v); }

}  // namespace Vt::PlayerPreferences

namespace Vt::Essentials {

namespace {
engine::PrefsStore& store() { return engine::PrefsStore::global(); }
}  // namespace

bool SavedBool::get(bool defaultValue) {
  // The first call's default is cached when the key is missing, so later calls ignore theirs. A
  // stored 2 reads true here but false through Bool.
  if (!value) value = store().getInt(name, defaultValue ? 1 : 0) != 0;
  return *value;
}

void SavedBool::set(bool v) {
  // With nothing cached yet, the value is written even if the store already holds it.
  if (value && *value == v) return;
  value = v;
  store().setInt(name, v ? 1 : 0);
  store().save();
}

std::string SavedString::get(const char* defaultValue) {
  if (!value) value = store().getString(name, defaultValue ? defaultValue : "");
  return *value;
}

void SavedString::set(const char* v) {
  const std::string text = v ? v : "";
  if (value && *value == text) return;
  value = text;
  store().setString(name, text);
  store().save();
}

}  // namespace Vt::Essentials
