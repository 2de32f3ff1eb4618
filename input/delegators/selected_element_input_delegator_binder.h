// Keeps exactly the input delegator of the selected construction element registered: the
// delegator is found by the element's delegator type, among the external ones registered
// here first, else on the binder's object and its active descendants.
#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/object.h"
#include "framework/bindings/binding_to_binding.h"
#include "input/cursor/selectable_element.h"
#include "input/delegators/input_delegator.h"

namespace Vt::GameSDK::PlayerInput {

class SelectedElementInputDelegatorBinder
    : public Vt::Essentials::BindingToBinding<ISelectableElement*, IInputDelegator*> {
  ENGINE_TYPE(SelectedElementInputDelegatorBinder, "Vt.GameSDK.PlayerInput.SelectedElementInputDelegatorBinder",
              Vt::Essentials::BindingToBinding<ISelectableElement*, IInputDelegator*>)

 public:
  static void reflect(engine::TypeBuilder<SelectedElementInputDelegatorBinder>& t) { (void)t; }

  // The first registration of a run-time type wins.
  static void RegisterExternalInputDelegator(IInputDelegator* inputDelegator);
  // Removes the entry of the delegator's type only when it holds this very delegator, so a
  // second, unmapped delegator of the type cannot drop the live mapping of the first.
  static void UnRegisterExternalInputDelegator(IInputDelegator* inputDelegator);
  // The mapped delegator of a type when it is alive, else null.
  [[nodiscard]] static IInputDelegator* mappedDelegator(const std::type_info& type);
  static void resetStatics();

 protected:
  using BindingToBinding::getData;
  IInputDelegator* getData(ISelectableElement* const& source) override;
  void dataChanges(IInputDelegator* const& before, IInputDelegator* const& after) override;

 private:
  struct Entry {
    IInputDelegator* delegator = nullptr;
    std::shared_ptr<const engine::Liveness> life;
    [[nodiscard]] bool alive() const { return delegator && life && life->alive; }
  };
  static Entry entryFor(IInputDelegator* d);
  static std::unordered_map<std::type_index, Entry>& inputDelegatorMapping();

  // Liveness of the delegator held as data, and of the one the last evaluation found.
  std::shared_ptr<const engine::Liveness> heldLife_, foundLife_;
};

}  // namespace Vt::GameSDK::PlayerInput
