// The walker test's small UI: count text, start button, count step buttons and mode toggles.
#pragma once
#include <optional>
#include <string>

#include "core/debug/tools/test_handler.h"
#include "engine/async/event.h"
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/texts/ui_text.h"

namespace engine::ui {
class Toggle;
}

namespace Vt::Essentials {

// Shows the wanted count, testCount, which can differ from the number of walkers spawned.
class TestCountText final : public UITextLegacy<TestHandler> {
  ENGINE_TYPE(TestCountText, "Vt.Essentials.TestCountText", InitializationBehaviour<>)

 public:
  std::optional<std::string> getText(ServiceField<TestHandler>& service) override;
};

// Each click discards the running test and starts over, also when one is already running.
class StartTestButton final : public VtButton<TestHandler> {
  ENGINE_TYPE(StartTestButton, "Vt.Essentials.StartTestButton", VtButton<>)

 public:
  void onClicked() override;
};

class TestModeCountButton final : public VtButton<TestHandler> {
  ENGINE_TYPE(TestModeCountButton, "Vt.Essentials.TestModeCountButton", VtButton<>)

 public:
  // Added to the count on each click; a negative value makes this a button that lowers it.
  int value = 50;
  // When set, a click spawns or removes walkers immediately in the mode already running.
  bool autoSpawn = false;

  void onClicked() override;
  static void reflect(engine::TypeBuilder<TestModeCountButton>& t);
};

class TestModeToggle final : public InitializationBehaviour<> {
  ENGINE_TYPE(TestModeToggle, "Vt.Essentials.TestModeToggle", InitializationBehaviour<>)

 public:
  // The mode this toggle stands for, so each mode needs a toggle of its own.
  TestHandler::TestMode testMode = TestHandler::TestMode::Behaviour;

  void ToggleValueChanged(bool isOn);
  static void reflect(engine::TypeBuilder<TestModeToggle>& t);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  engine::Ref<TestHandler> testHandler;
  engine::Ref<engine::ui::Toggle> toggle;
  // Holds a value exactly while subscribed; the callback captures this, so the subscription must
  // end on disable.
  std::optional<engine::EventToken> listening_;
};

}  // namespace Vt::Essentials
