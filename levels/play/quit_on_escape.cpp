/*
 * Polls the keyboard from the per-frame callback, so it reacts only while that callback runs.
 */
#include "levels/play/quit_on_escape.h"

#include "engine/input/input_devices.h"
#include "engine/loop/application.h"

namespace Vt::GameSDK::Levels {

void Quit::onFrame() {
  if (engine::InputDevices::current().keyboard().pressed(engine::Key::Escape)) engine::Application::quit();
}

}  // namespace Vt::GameSDK::Levels
