// Base of the option entries: one entry binds one control (slider, toggle or dropdown) to
// one option value, shows the applied value whenever it is enabled, tells whether its control
// holds another value, and applies that value on Apply.
#pragma once
#include <string>

#include "engine/async/event.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::GameSDK::Options {

class OptionsManager;

class AOptionEntry : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(AOptionEntry, "Vt.GameSDK.Options.AOptionEntry", Essentials::InitializationBehaviour<>)

 public:
  AOptionEntry() = default;
  AOptionEntry(const AOptionEntry& o)
      : Essentials::InitializationBehaviour<>(o), _fieldNameLokaString(o._fieldNameLokaString) {}

  // Text id of the entry's label.
  std::string _fieldNameLokaString;
  [[nodiscard]] const std::string& FieldNameLokaString() const { return _fieldNameLokaString; }
  [[nodiscard]] bool SomethingToApply_() { return SomethingToApply(); }

  // Makes the control's value the applied one.
  virtual void ApplyOption() = 0;
  // Shows the applied value in the control.
  virtual void SetValueFromProfile() = 0;
  // Drops the control's pending value (no entry reverts it; the next enable shows the applied one).
  virtual void CancelOption() = 0;
  // The control shows a value other than the applied one.
  [[nodiscard]] virtual bool SomethingToApply() = 0;

  static void reflect(engine::TypeBuilder<AOptionEntry>& t);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDestroyEx() override;

  OptionsManager* optionsManager = nullptr;

 private:
  void applyHandler();
  void cancelHandler();
  engine::EventToken applyToken_{}, cancelToken_{};
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK::Options
