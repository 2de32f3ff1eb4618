/*
 * Maps the selected element to a delegator in getData and swaps the registration in dataChanges.
 * The mapping is static, so all binders share it, and delegators found by searching a binder's
 * children are stored there beside the external ones. Each entry pairs the raw pointer with a
 * liveness record that is checked before use. getData leaves the record of its result in
 * foundLife_, and dataChanges takes it over as heldLife_, so the two must run in that order.
 */
#include "input/delegators/selected_element_input_delegator_binder.h"

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/base/type_name.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

#include <cstdlib>
#include <memory>

namespace Vt::GameSDK::PlayerInput {

namespace {
const engine::StaticResetEntry kReset{"Vt.GameSDK.PlayerInput.SelectedElementInputDelegatorBinder",
                                      [] { SelectedElementInputDelegatorBinder::resetStatics(); }};

std::string delegatorTypeName(const std::type_info& t) { return engine::demangledTypeName(t); }
}  // namespace

std::unordered_map<std::type_index, SelectedElementInputDelegatorBinder::Entry>&
SelectedElementInputDelegatorBinder::inputDelegatorMapping() {
  // A local static is built on first use, so it is ready even for a caller that runs during static
  // initialisation.
  static std::unordered_map<std::type_index, Entry> mapping;
  return mapping;
}

void SelectedElementInputDelegatorBinder::resetStatics() { inputDelegatorMapping().clear(); }

SelectedElementInputDelegatorBinder::Entry SelectedElementInputDelegatorBinder::entryFor(IInputDelegator* d) {
  Entry e;
  e.delegator = d;
  // A delegator that is not an engine::Object gets no liveness record, and alive() is then false
  // for its entry. Null gives an empty entry.
  if (auto* o = dynamic_cast<engine::Object*>(d)) e.life = o->liveness();
  return e;
}

void SelectedElementInputDelegatorBinder::RegisterExternalInputDelegator(IInputDelegator* inputDelegator) {
  if (!inputDelegator) return;
  // typeid on the dereferenced pointer yields the most derived type, the same key that getData
  // looks up.
  inputDelegatorMapping().try_emplace(std::type_index(typeid(*inputDelegator)), entryFor(inputDelegator));
}

void SelectedElementInputDelegatorBinder::UnRegisterExternalInputDelegator(IInputDelegator* inputDelegator) {
  if (!inputDelegator) return;
  auto& map = inputDelegatorMapping();
  auto it = map.find(std::type_index(typeid(*inputDelegator)));
  if (it != map.end() && it->second.delegator == inputDelegator) map.erase(it);
}

IInputDelegator* SelectedElementInputDelegatorBinder::mappedDelegator(const std::type_info& type) {
  auto& map = inputDelegatorMapping();
  auto it = map.find(std::type_index(type));
  return it != map.end() && it->second.alive() ? it->second.delegator : nullptr;
}

IInputDelegator* SelectedElementInputDelegatorBinder::getData(ISelectableElement* const& source) {
  // Cleared first, so that a null source does not leave the record of an earlier result behind.
  foundLife_.reset();
  if (!source) return nullptr;
  const std::type_info& type = source->InputDelegatorType();
  auto& map = inputDelegatorMapping();
  if (auto it = map.find(std::type_index(type)); it != map.end() && it->second.alive()) {
    foundLife_ = it->second.life;
    return it->second.delegator;
  }
  IInputDelegator* found = nullptr;
  for (engine::Component* c : sceneObject().getComponentsInChildren<engine::Component>(false)) {
    // Needs the exact type; a component of a derived class is passed over.
    if (typeid(*c) != type) continue;
    if (auto* d = dynamic_cast<IInputDelegator*>(c)) {
      found = d;
      break;
    }
  }
  if (!found) engine::Log::error("No inputDelegator for type " + delegatorTypeName(type) + " found.", this);
  Entry e = entryFor(found);
  // Replaces a dead entry as well. A failed search stores an empty entry, which is not alive, so
  // the next lookup searches and logs again.
  map[std::type_index(type)] = e;
  foundLife_ = e.life;
  return found;
}

void SelectedElementInputDelegatorBinder::dataChanges(IInputDelegator* const& before, IInputDelegator* const& after) {
  // Local copies keep the steps below independent of what the base call does to the referenced
  // values.
  IInputDelegator* previous = before;
  IInputDelegator* next = after;
  // A delegator destroyed since it was bound is not called.
  if (previous && heldLife_ && heldLife_->alive) previous->UnRegister();
  // Changes over only after the old delegator has been checked against its own record. The old one
  // is unregistered before the new one registers, so the two do not listen at the same time.
  heldLife_ = foundLife_;
  BindingToBinding::dataChanges(before, after);
  if (next) next->Register();
}

}  // namespace Vt::GameSDK::PlayerInput
