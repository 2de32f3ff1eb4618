/*
 * Hands out the input state from one replaceable callback, run afresh on each query; after a reset
 * the answer is a default state without input.
 */
#include "core/app/app_input_probe.h"

#include "engine/base/static_reset.h"

namespace Vt::Essentials {

namespace {
AppInputProbe::Source& source() {
  static AppInputProbe::Source s;
  static engine::StaticResetEntry reset{"AppInputProbe", [] { s = nullptr; }};
  return s;
}
}  // namespace

void AppInputProbe::setSource(Source s) { source() = std::move(s); }
AppInputState AppInputProbe::current() { return source() ? source()() : AppInputState{}; }
void AppInputProbe::reset() { source() = nullptr; }

}  // namespace Vt::Essentials
