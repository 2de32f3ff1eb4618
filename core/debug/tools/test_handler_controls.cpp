/*
 * Connects small UI controls to the walker test. The buttons and the text reach the handler
 * through their base class, the toggle through a service request of its own. Count changes take
 * effect at once or at the next start, depending on autoSpawn; a mode choice waits for the next
 * Restart.
 */
#include "core/debug/tools/test_handler_controls.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/selectable.h"

namespace Vt::Essentials {

std::optional<std::string> TestCountText::getText(ServiceField<TestHandler>& service) {
  if (!service) return std::nullopt;
  return std::to_string(service->testCount);
}

void StartTestButton::onClicked() {
  if (TestHandler* h = Source.get()) h->Restart();
}

void TestModeCountButton::onClicked() {
  TestHandler* h = Source.get();
  if (!h) return;
  // Stops at 0: a count of 30 with a step of -50 gives 0.
  h->testCount = std::max(0, h->testCount + value);
  h->setChanged();
  if (autoSpawn) h->PreserveObjectCount();
}

void TestModeCountButton::reflect(engine::TypeBuilder<TestModeCountButton>& t) {
  t.field("value", &TestModeCountButton::value);
  t.field("autoSpawn", &TestModeCountButton::autoSpawn);
}

engine::Routine TestModeToggle::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(testHandler)};
  toggle = getComponent<engine::ui::Toggle>();
}

void TestModeToggle::onEnableEx() {
  // The kept token prevents a second subscription when enabling repeats.
  if (engine::ui::Toggle* t = toggle.get(); t && !listening_)
    listening_ = t->valueChanged.add([this](bool on) { ToggleValueChanged(on); });
}

void TestModeToggle::onDisableEx() {
  if (engine::ui::Toggle* t = toggle.get(); t && listening_) t->valueChanged.remove(*listening_);
  // Cleared even if the toggle is gone, so a later enable can subscribe again.
  listening_.reset();
}

void TestModeToggle::ToggleValueChanged(bool isOn) {
  // Switching off is ignored, so the toggle being left cannot overwrite the mode just chosen by
  // another.
  if (!isOn) return;
  if (TestHandler* h = testHandler.get()) h->NextStartTestMode = testMode;
}

void TestModeToggle::reflect(engine::TypeBuilder<TestModeToggle>& t) { t.field("testMode", &TestModeToggle::testMode); }

}  // namespace Vt::Essentials
