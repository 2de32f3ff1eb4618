// Readable names of C++ types, for log lines, menus and error texts.
#pragma once
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace engine {

// The demangled name ("Vt::Essentials::Foo"); the mangled one when it cannot be demangled.
[[nodiscard]] std::string demangledTypeName(const char* mangled);
[[nodiscard]] inline std::string demangledTypeName(const std::type_info& type) {
  return demangledTypeName(type.name());
}
[[nodiscard]] inline std::string demangledTypeName(std::type_index type) { return demangledTypeName(type.name()); }

// The name with each "::" written as "." like the engine's full type names ("Vt.Essentials.Foo").
[[nodiscard]] std::string dottedTypeName(std::string_view name);

}  // namespace engine
