/*
 * Both start-ups yield the base routine first and then publish the editor value at once, replacing
 * whatever datum was stored before.
 */
#include "framework/bindings/default_value_root_bindings.h"

#include "engine/core/transform.h"

engine::Routine IntRootBindingDefaultValue::awakeEx() {
  co_yield Vt::Essentials::IntRootBinding::awakeEx();
  setImmediate(defaultValue);
}

engine::Routine Vector3RootBindingDefaultValue::awakeEx() {
  co_yield Vt::Essentials::RootBinding<engine::Vec3>::awakeEx();
  setImmediate(vector);
}

int SiblingIndexBinding::getData() { return transform().siblingIndex(); }
