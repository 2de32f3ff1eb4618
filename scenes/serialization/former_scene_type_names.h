// Component type names that level files compiled by earlier versions of the level compiler
// carry in place of the file format's own names. Those files are still read, silently; the
// compiler takes the former names in sources too, and writes only the format's names.
#pragma once
#include <span>
#include <string_view>

namespace Vt::Serializer::FormerSceneTypeNames {

// The current full name for a former one, or empty.
[[nodiscard]] std::string_view currentName(std::string_view formerName);
// Every former name of a type (by its current full name); empty for most types.
[[nodiscard]] std::span<const std::string_view> formerNames(std::string_view currentName);

}  // namespace Vt::Serializer::FormerSceneTypeNames
