// Root bindings that publish a value set in the editor when they start, and the binding of
// an object's position among its siblings.
#pragma once
#include "engine/base/math/vec3.h"
#include "framework/bindings/root_bindings.h"

class IntRootBindingDefaultValue : public Vt::Essentials::IntRootBinding {
  ENGINE_TYPE(IntRootBindingDefaultValue, "IntRootBindingDefaultValue", Vt::Essentials::IntRootBinding)

 public:
  int defaultValue = 0;

 protected:
  engine::Routine awakeEx() override;
};

class Vector3RootBindingDefaultValue : public Vt::Essentials::RootBinding<engine::Vec3> {
  ENGINE_TYPE(Vector3RootBindingDefaultValue, "Vector3RootBindingDefaultValue",
              Vt::Essentials::RootBinding<engine::Vec3>)

 public:
  engine::Vec3 vector{};

 protected:
  engine::Routine awakeEx() override;
};

// The 0-based index of its object among the children of its parent. Evaluated at enable and
// on request (updateBinding); a re-ordering by itself does not re-evaluate it.
class SiblingIndexBinding : public Vt::Essentials::Binding<int> {
  ENGINE_TYPE(SiblingIndexBinding, "SiblingIndexBinding", Vt::Essentials::Binding<int>)

 protected:
  int getData() override;
};
