/*
 * Turns text into typed values and back by comparing a std::type_index with a fixed list of types,
 * then with a table of registered enumerations. CheatEnumTypes fills and searches that table; both
 * conversion directions, the default texts and the type labels consult it. An enumeration
 * therefore has to be registered before its values are converted, or it is handled as an unknown
 * type.
 */
#include "core/debug/cheat_menu/string_object_converter.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/cheats/cheat_gui_cursor.h"
#include "engine/base/exceptions.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/base/type_name.h"
#include "engine/core/scene_object.h"
#include "utils/culture_neutral_parse.h"
#include "utils/number_text.h"

namespace Vt::Essentials::CheatGui {

namespace {

std::map<std::type_index, CheatEnumInfo>& enumTable() {
  // A local static is built on first use, so registration also works while other files' globals
  // are still being set up.
  static std::map<std::type_index, CheatEnumInfo> table;
  return table;
}

std::string lowerInvariant(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string demangled(std::type_index type) {
  std::string full = engine::demangledTypeName(type);
  // The short form: drop namespaces and a trailing pointer mark.
  while (!full.empty() && (full.back() == '*' || full.back() == ' ')) full.pop_back();
  // Names with template arguments stay whole, because the last "::" may lie inside the brackets:
  // "A::B<C::D>" would be cut to "D>".
  if (auto p = full.rfind("::"); p != std::string::npos && full.find('<') == std::string::npos)
    full = full.substr(p + 2);
  return full;
}

}  // namespace

const CheatEnumInfo* CheatEnumTypes::find(std::type_index type) {
  auto& t = enumTable();
  auto it = t.find(type);
  return it == t.end() ? nullptr : &it->second;
}

void CheatEnumTypes::insert(std::type_index type, CheatEnumInfo info) { enumTable()[type] = std::move(info); }

std::any StringObjectConverter::ConvertString(std::string_view text, std::type_index type) {
  if (type == typeid(std::int32_t)) return std::any(CultureNeutralParse::parseInt(text));
  if (type == typeid(float)) return std::any(CultureNeutralParse::parseFloat(text));
  if (type == typeid(double)) return std::any(CultureNeutralParse::parseDouble(text));
  if (type == typeid(engine::SceneObject*)) return std::any(engine::SceneObject::find(text));
  // There is no error for other words: "TRUE" gives true, while "1", "yes" or an empty text give
  // false.
  if (type == typeid(bool)) return std::any(lowerInvariant(text) == "true");
  if (const CheatEnumInfo* e = CheatEnumTypes::find(type)) {
    // Names must match exactly, including case. If a name is listed twice, the first one counts.
    for (std::size_t i = 0; i < e->names.size(); ++i)
      if (e->names[i] == text) return e->make(e->values[i]);
    // A number is accepted even if no member has that value, so the digits ConvertObject writes
    // for an unnamed value can be read back when they fit 32 bits.
    if (auto number = tryParseInt32(text)) return e->make(*number);
    throw engine::ArgumentError("Requested value '" + std::string(text) + "' was not found in " + e->shortName +
                                ".");
  }
  // The result holds a std::string here whatever type was asked for, so a caller must not cast it
  // to that type unchecked.
  return std::any(std::string(text));
}

std::string StringObjectConverter::ConvertObject(const std::any& value) {
  // The void type only fills the argument for an empty value; the other overload returns before it
  // looks at the type.
  return ConvertObject(value, value.has_value() ? std::type_index(value.type()) : std::type_index(typeid(void)));
}

// The type must be the one the value really holds, since std::any_cast throws std::bad_any_cast on
// a mismatch.
std::string StringObjectConverter::ConvertObject(const std::any& value, std::type_index type) {
  if (!value.has_value()) return {};
  if (type == typeid(engine::SceneObject*)) {
    auto* o = std::any_cast<engine::SceneObject*>(value);
    return o ? o->name() : std::string("null");
  }
  if (type == typeid(float)) return textG17(static_cast<double>(std::any_cast<float>(value)));
  if (type == typeid(double)) return textG17(std::any_cast<double>(value));
  if (type == typeid(std::string)) return std::any_cast<std::string>(value);
  if (type == typeid(bool)) return std::any_cast<bool>(value) ? "True" : "False";
  if (type == typeid(std::int32_t)) return std::to_string(std::any_cast<std::int32_t>(value));
  if (type == typeid(std::uint32_t)) return std::to_string(std::any_cast<std::uint32_t>(value));
  if (type == typeid(std::int64_t)) return std::to_string(std::any_cast<std::int64_t>(value));
  if (type == typeid(engine::Vec2)) return std::any_cast<engine::Vec2>(value).toString();
  if (type == typeid(engine::Vec3)) return std::any_cast<engine::Vec3>(value).toString();
  if (const CheatEnumInfo* e = CheatEnumTypes::find(type)) {
    const long long v = e->read(value);
    // When several members share a number, the first declared name is shown.
    for (std::size_t i = 0; i < e->values.size(); ++i)
      if (e->values[i] == v) return e->names[i];
    return std::to_string(v);
  }
  return ShortTypeName(type);
}

// Gives an edit field its starting text. For the numeric types and for enumerations with members
// it is one that ConvertString accepts.
std::string StringObjectConverter::GetDefaultString(std::type_index type) {
  if (type == typeid(std::int32_t) || type == typeid(float) || type == typeid(double)) return "0";
  if (type == typeid(engine::SceneObject*)) return "name";
  if (type == typeid(std::string)) return {};
  if (const CheatEnumInfo* e = CheatEnumTypes::find(type)) return e->names.empty() ? std::string() : e->names[0];
  return ShortTypeName(type);
}

std::string StringObjectConverter::ShortTypeName(std::type_index type) {
  // Strings need a fixed label because the demangled name would be that of the underlying library
  // template.
  if (type == typeid(std::string)) return "string";
  if (type == typeid(std::int32_t)) return "int";
  if (type == typeid(std::uint32_t)) return "uint";
  if (type == typeid(std::int64_t)) return "long";
  if (type == typeid(std::any)) return "object";
  if (type == typeid(void)) return "void";
  if (type == typeid(bool)) return "bool";
  if (type == typeid(float)) return "float";
  if (type == typeid(double)) return "double";
  if (type == typeid(engine::SceneObject*)) return "SceneObject";
  if (type == typeid(Cursor)) return "Cursor";
  if (const CheatEnumInfo* e = CheatEnumTypes::find(type)) return e->shortName;
  return demangled(type);
}

}  // namespace Vt::Essentials::CheatGui
