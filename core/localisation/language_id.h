// The languages the localisation knows, as a set of flags (its text form is the member name;
// combinations print as names joined by ", ").
#pragma once
#include "engine/base/enum.h"

namespace Vt::Essentials {

// Declared in this order on purpose: Polish carries the highest bit although it comes before
// Portuguese, and text forms list set bits by value.
ENGINE_FLAGS(LanguageId, (None, 0), (Everything, -1), (ChineseSimplified, 1), (ChineseTraditional, 2), (Czech, 4),
             (Dutch, 8), (English, 16), (French, 32), (German, 64), (Italian, 128), (Japanese, 256), (Korean, 512),
             (Polish, 32768), (Portuguese, 1024), (Russian, 2048), (Spanish, 4096), (Turkish, 8192),
             (Ukrainian, 16384))

}  // namespace Vt::Essentials
