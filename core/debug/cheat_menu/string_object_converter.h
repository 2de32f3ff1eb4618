// Conversion between member values (held in std::any) and the texts the cheat menu shows and
// edits, plus the name tables of the enumerations the menu can edit.
#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/base/enum.h"

namespace Vt::Essentials::CheatGui {

// An enumeration the menu knows: its member names in declaration order and the casts
// between std::any and the underlying number.
struct CheatEnumInfo {
  std::string shortName;
  std::vector<std::string> names;
  std::vector<long long> values;
  std::function<std::any(long long)> make;
  std::function<long long(const std::any&)> read;
};

class CheatEnumTypes {
 public:
  template <engine::detail::TabledEnum E>
  static void add(std::string shortName) {
    CheatEnumInfo info;
    info.shortName = std::move(shortName);
    for (const auto& e : engine::enumEntries<E>()) {
      info.names.emplace_back(e.name);
      info.values.push_back(static_cast<long long>(e.value));
    }
    info.make = [](long long v) { return std::any(static_cast<E>(v)); };
    info.read = [](const std::any& a) { return static_cast<long long>(std::any_cast<E>(a)); };
    insert(typeid(E), std::move(info));
  }
  // Null for types that are not registered enumerations.
  static const CheatEnumInfo* find(std::type_index type);

 private:
  static void insert(std::type_index type, CheatEnumInfo info);
};

class StringObjectConverter {
 public:
  // Malformed numbers raise engine::FormatError, unknown enumeration names engine::ArgumentError.
  // Types without a rule receive the text itself.
  static std::any ConvertString(std::string_view text, std::type_index type);
  // Uses the value's own type; an empty any gives an empty text.
  static std::string ConvertObject(const std::any& value);
  static std::string ConvertObject(const std::any& value, std::type_index type);
  static std::string GetDefaultString(std::type_index type);
  // Short label of a type ("int", "string", the enumeration's name, ...).
  static std::string ShortTypeName(std::type_index type);
};

}  // namespace Vt::Essentials::CheatGui
