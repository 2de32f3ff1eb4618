// What the visibility family needs of the application services (high frame rate, build and
// platform queries). The framework sits below those services, so they install these hooks
// at start-up; unset hooks do nothing (frame rate) or answer "unknown".
#pragma once
#include <optional>

namespace Vt::Essentials {

struct VisibilityAppHooks {
  // Held while an animator plays.
  static inline void (*beginRequestHighFPS)() = nullptr;
  static inline void (*endRequestHighFPS)() = nullptr;
  // Whether this is a debug build; unset answers false.
  static inline bool (*debugBuild)() = nullptr;
  // The current platform as its numeric platform-table value; may throw for a run-time
  // platform the table does not map. Unset answers no platform.
  static inline std::optional<int> (*currentPlatform)() = nullptr;

  // Back to unset (tests that install their own hooks).
  static void resetStatics();
};

}  // namespace Vt::Essentials
