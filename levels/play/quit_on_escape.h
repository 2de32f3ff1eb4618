// Asks the application to quit when the escape key went down in this frame; the request
// passes the application's quit coordination like any other.
#pragma once
#include "engine/core/host_behaviour.h"

namespace Vt::GameSDK::Levels {

class Quit : public engine::HostBehaviour {
  ENGINE_TYPE(Quit, "Vt.GameSDK.Levels.Quit", engine::HostBehaviour)

 protected:
  void onFrame() override;
};

}  // namespace Vt::GameSDK::Levels
