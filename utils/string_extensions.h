// String members of the shared extension functions: joining and relative paths.
#pragma once
#include <ranges>
#include <string>
#include <string_view>

namespace Vt::Essentials::ExtensionMethods {

// "" for no elements, the element itself for one, otherwise joined with aggregateString.
template <std::ranges::input_range R>
std::string tryAggregate(const R& elements, std::string_view aggregateString) {
  std::string out;
  bool first = true;
  for (const auto& e : elements) {
    if (!first) out += aggregateString;
    first = false;
    out += e;
  }
  return out;
}

// The path of absoluteUri1 relative to the directory absoluteReferenceDirectory (both absolute
// file paths or absolute URIs), with percent escapes decoded. Different roots answer the first
// path unchanged.
std::string getRelativePath(std::string_view absoluteUri1, std::string_view absoluteReferenceDirectory);

}  // namespace Vt::Essentials::ExtensionMethods
