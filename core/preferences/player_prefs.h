// The typed preferences over the store's three value kinds, and two small cached settings.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/preferences/player_pref.h"

namespace Vt::PlayerPreferences {

// Stored as the integer 1 (true) or 0; any other integer reads false.
class Bool final : public Vt::Essentials::APlayerPref<bool> {
 public:
  Bool(std::string key, bool initial) : APlayerPref(std::move(key), initial) {}

 protected:
  bool rawGet() const override;
  void rawSet(const bool& v) override;
  engine::PrefKind storedKind() const override { return engine::PrefKind::Int; }
};

class Int final : public Vt::Essentials::APlayerPref<std::int32_t> {
 public:
  Int(std::string key, std::int32_t initial) : APlayerPref(std::move(key), initial) {}

 protected:
  std::int32_t rawGet() const override;
  void rawSet(const std::int32_t& v) override;
  engine::PrefKind storedKind() const override { return engine::PrefKind::Int; }
};

class Float final : public Vt::Essentials::APlayerPref<float> {
 public:
  Float(std::string key, float initial) : APlayerPref(std::move(key), initial) {}

 protected:
  float rawGet() const override;
  void rawSet(const float& v) override;
  engine::PrefKind storedKind() const override { return engine::PrefKind::Float; }
};

class String final : public Vt::Essentials::APlayerPref<std::string> {
 public:
  String(std::string key, std::string initial) : APlayerPref(std::move(key), std::move(initial)) {}

 protected:
  std::string rawGet() const override;
  void rawSet(const std::string& v) override;
  engine::PrefKind storedKind() const override { return engine::PrefKind::String; }
};

}  // namespace Vt::PlayerPreferences

namespace Vt::Essentials {

// A bool setting read from the store once and written only when it changes.
struct SavedBool {
  std::optional<bool> value;
  std::string name;

  explicit SavedBool(std::string n) : name(std::move(n)) {}
  bool get(bool defaultValue);
  void set(bool v);
};

// A string setting read from the store once and written only when it changes.
struct SavedString {
  std::optional<std::string> value;  // empty: not loaded
  std::string name;

  explicit SavedString(std::string n) : name(std::move(n)) {}
  // Null is taken as the empty string.
  std::string get(const char* defaultValue);
  std::string get(const std::string& defaultValue) { return get(defaultValue.c_str()); }
  void set(const char* v);
  void set(const std::string& v) { set(v.c_str()); }
};

}  // namespace Vt::Essentials
