// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the upload payloads.
#pragma once
#include <string>
#include <string_view>

namespace Vt::Essentials::Base64 {

std::string encode(std::string_view bytes);

}  // namespace Vt::Essentials::Base64
