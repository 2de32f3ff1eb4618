// The one selected element of the construction. Written only through SetImmediate(element,
// selector): an active selector's selection can be replaced only by a selector of equal or
// higher priority, and cleared only by itself; elements hear OnSelected / OnDeSelected.
#pragma once
#include "framework/bindings/binding_to_binding.h"
#include "framework/bindings/root_binding.h"
#include "input/cursor/selectable_element.h"

namespace Vt::GameSDK {

class SelectableElementRootBinding final : public Vt::Essentials::RootBinding<ISelectableElement*> {
  ENGINE_TYPE(SelectableElementRootBinding, "Vt.GameSDK.SelectableElementRootBinding",
              Vt::Essentials::RootBinding<ISelectableElement*>)

 public:
  static void reflect(engine::TypeBuilder<SelectableElementRootBinding>& t) { (void)t; }

  // Refused with an error: a selection needs its selector.
  void setImmediate(ISelectableElement* data) override;
  void SetImmediate(ISelectableElement* data, IElementSelector* elementSelector);

  [[nodiscard]] IElementSelector* lastElementSelector() const { return lastElementSelector_; }
  // An element that goes away (deleted, undone, wiped by a run) is dropped from every
  // selection while it still exists, so no binding keeps a dangling pointer to it.
  static void forget(const ISelectableElement* element);

 protected:
  void dataChanges(ISelectableElement* const& before, ISelectableElement* const& after) override;

 private:
  IElementSelector* lastElementSelector_ = nullptr;
};

// The selected element when it can be manipulated, else none.
class ISelectableElementToManipulateableElementBinding final
    : public Vt::Essentials::BindingToBinding<ISelectableElement*, IManipulateableElement*> {
  ENGINE_TYPE(ISelectableElementToManipulateableElementBinding,
              "Vt.GameSDK.ISelectableElementToManipulateableElementBinding",
              Vt::Essentials::BindingToBinding<ISelectableElement*, IManipulateableElement*>)

 public:
  static void reflect(engine::TypeBuilder<ISelectableElementToManipulateableElementBinding>& t) { (void)t; }

 protected:
  using BindingToBinding::getData;
  IManipulateableElement* getData(ISelectableElement* const& source) override {
    return dynamic_cast<IManipulateableElement*>(source);
  }
};

// The manipulable element when it can also be dragged, else none.
class IManipulateableElementToIMoveableElementBinding final
    : public Vt::Essentials::BindingToBinding<IManipulateableElement*, IMoveableElement*> {
  ENGINE_TYPE(IManipulateableElementToIMoveableElementBinding,
              "Vt.GameSDK.IManipulateableElementToIMoveableElementBinding",
              Vt::Essentials::BindingToBinding<IManipulateableElement*, IMoveableElement*>)

 public:
  static void reflect(engine::TypeBuilder<IManipulateableElementToIMoveableElementBinding>& t) { (void)t; }

 protected:
  using BindingToBinding::getData;
  IMoveableElement* getData(IManipulateableElement* const& source) override {
    return dynamic_cast<IMoveableElement*>(source);
  }
};

}  // namespace Vt::GameSDK
