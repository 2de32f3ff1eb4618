// A string-to-string dictionary kept as an ordered list of pairs, so it saves in insertion
// order. Keys compare ordinally; only add() creates duplicate keys, lookups use the first.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vt::Essentials {

struct StringKeyValuePair {
  StringKeyValuePair() = default;
  StringKeyValuePair(std::string key_, std::optional<std::string> value_)
      : key(std::move(key_)), value(std::move(value_)) {}
  std::string key;
  std::optional<std::string> value;  // absent = null
  bool operator==(const StringKeyValuePair&) const = default;
};

class SerializableStringDictionary {
 public:
  void add(std::string key, std::optional<std::string> value) { data.emplace_back(std::move(key), std::move(value)); }
  bool remove(std::string_view key);
  bool containsKey(std::string_view key) const { return findIndex(key) >= 0; }
  // The value of the first pair with the key; false (and value reset) when there is none.
  bool tryGetString(std::string_view key, std::optional<std::string>& value) const;
  // Reading a missing key adds it with an absent value.
  std::optional<std::string>& operator[](std::string_view key);
  void set(std::string_view key, std::optional<std::string> value) { (*this)[key] = std::move(value); }

  std::vector<StringKeyValuePair> data;

 private:
  int findIndex(std::string_view key) const;
};

}  // namespace Vt::Essentials
