// A screen's claim on the player's input: the most recently enabled entry holds the focus
// and switches the input library to its controller-map category; disabling the top entry
// hands the focus back to the one below.
#pragma once
#include <string>
#include <vector>

#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::GameSDK::PlayerInput::Remap {

class InputFocusStack : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(InputFocusStack, "Vt.GameSDK.PlayerInput.Remap.InputFocusStack", InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<InputFocusStack>& t);

  InputFocusStack() = default;
  InputFocusStack(const InputFocusStack& o)
      : InitializationBehaviour<>(o), _focuserName(o._focuserName), remapControllerMap(o.remapControllerMap) {}

  std::string _focuserName = "<FocuserName>";

  [[nodiscard]] const std::string& FocuserName() const { return _focuserName; }
  [[nodiscard]] bool HasFocus() const { return hasFocus_; }
  [[nodiscard]] const std::string& RemapControllerMap() const { return remapControllerMap; }
  void setRemapControllerMap(std::string category) { remapControllerMap = std::move(category); }

  // The focused entry, or null (a destroyed entry reads as null).
  static InputFocusStack* ActiveStack() { return activeStack_.get(); }
  static void setActiveStack(InputFocusStack* value);
  static engine::Event<InputFocusStack*>& ActiveFocusStackChanged() { return activeFocusStackChanged_; }
  // Enabled entries, oldest first; the last is the top.
  static const std::vector<InputFocusStack*>& inputFocuser() { return inputFocuser_; }

  static void resetStatics();

 protected:
  std::string remapControllerMap = "Menu";
  virtual void OnFocus() {}
  virtual void OnUnFocus() {}
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void setHasFocus(bool value);
  void Focus();
  void UnFocus();

  bool hasFocus_ = false;
  static inline engine::Ref<InputFocusStack> activeStack_;
  static inline engine::Event<InputFocusStack*> activeFocusStackChanged_;
  static inline std::vector<InputFocusStack*> inputFocuser_;
};

// Base of UI that may react only while one of the listed focus entries holds the focus:
// Activate() when one becomes focused, DeActivate() when focus moves elsewhere or away.
class InputFocusStackChecker : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(InputFocusStackChecker, "Vt.GameSDK.PlayerInput.Remap.InputFocusStackChecker", InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<InputFocusStackChecker>& t);

  InputFocusStackChecker() = default;
  InputFocusStackChecker(const InputFocusStackChecker& o)
      : InitializationBehaviour<>(o),
        useInjectedInputFocusStack(o.useInjectedInputFocusStack),
        inputFocusStacksNames(o.inputFocusStacksNames) {}

  // Adds the focus name of the entry found by the service lookup (usually a parent's).
  bool useInjectedInputFocusStack = true;
  std::vector<std::string> inputFocusStacksNames;
  engine::Ref<InputFocusStack> injectedInputFocusStack;

 protected:
  [[nodiscard]] bool Active() const { return active_; }
  void setActive(bool value);
  virtual void Activate() = 0;
  virtual void DeActivate() = 0;

  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void evaluate(InputFocusStack* entry);
  bool active_ = false;
  engine::EventToken changedToken_;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
