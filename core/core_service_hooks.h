// Connects the framework's hooks to the application services that live above it in the
// build (frame rate, build and platform queries). Call once at start-up.
#pragma once

namespace Vt::Essentials {

void installCoreServiceHooks();

}  // namespace Vt::Essentials
