// Base of every clickable UI component: listens to the push button (or, without one, the
// toggle) on its own object while started and enabled, and turns a click or a toggle switched
// on into one `onClicked`. Typed forms obtain one to three services at start-up.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_events.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::Essentials {

template <class... Ts>
class VtButton;

template <>
class VtButton<> : public InitializationBehaviour<>, public engine::ui::UiPointerExitHandler {
  ENGINE_TYPE(VtButton<>, "Vt.Essentials.VtButton", InitializationBehaviour<>)

 public:
  // The pointer left the object: a push button loses its selected look.
  void onPointerExit(engine::ui::PointerData& e) override;

  engine::ui::Button* buttonControl() const { return button.get(); }
  engine::ui::Toggle* toggleControl() const { return toggle.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

  // Switching a toggle off does nothing.
  virtual void onToggled(bool isOn);
  virtual void onClicked() = 0;

  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::ui::Toggle> toggle;
  engine::Ref<engine::ui::Selectable> selectable;

 private:
  void findControls();
  void clickedHandler() { onClicked(); }
  void toggledHandler(bool isOn) { onToggled(isOn); }
  bool listening_ = false;
};

template <class T>
class VtButton<T> : public VtButton<> {
 public:
  std::string SourceName;

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{VtButton<>::awakeEx(), getService(Source, SourceName, false, true, true)});
  }
  ServiceField<T> Source{};
};

template <class T, class T2>
class VtButton<T, T2> : public VtButton<> {
 public:
  std::string SourceName;
  std::string Source2Name;

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{VtButton<>::awakeEx(), getService(Source, SourceName, false, true, true),
                            getService(Source2, Source2Name, false, true, true)});
  }
  ServiceField<T> Source{};
  ServiceField<T2> Source2{};
};

template <class T, class T2, class T3>
class VtButton<T, T2, T3> : public VtButton<> {
 public:
  std::string SourceName;
  std::string Source2Name;
  std::string Source3Name;

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{VtButton<>::awakeEx(), getService(Source, SourceName, false, true, true),
                            getService(Source2, Source2Name, false, true, true),
                            getService(Source3, Source3Name, false, true, true)});
  }
  ServiceField<T> Source{};
  ServiceField<T2> Source2{};
  ServiceField<T3> Source3{};
};

}  // namespace Vt::Essentials
