/*
 * Builds the bracketed log prefix from the binding's runtime short type name.
 */
#include "framework/bindings/binding.h"

#include "engine/core/type_info.h"

namespace Vt::Essentials::detail {

std::string bindingLogPrefix(const engine::Object& binding) { return "[" + binding.type().shortName + "] "; }

}  // namespace Vt::Essentials::detail
