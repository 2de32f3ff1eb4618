// Two bool bindings combined by and, or, exclusive or; false while either source is unbound.
#pragma once
#include "framework/bindings/binding2_to_binding.h"

namespace Vt::Essentials {

// Each class supplies only the rule that turns two bool values into one, and the shared base calls
// it through the virtual two-argument getData.
class AndBinding : public Binding2ToBinding<bool, bool, bool> {
  ENGINE_TYPE(AndBinding, "Vt.Essentials.AndBinding", Binding2ToBinding<bool, bool, bool>)

 protected:
  using Binding2ToBinding::getData;
  // Both values arrive as arguments, so the short-circuit of && skips no read of a source.
  bool getData(const bool& a, const bool& b) override { return a && b; }
};

class OrBinding : public Binding2ToBinding<bool, bool, bool> {
  ENGINE_TYPE(OrBinding, "Vt.Essentials.OrBinding", Binding2ToBinding<bool, bool, bool>)

 protected:
  using Binding2ToBinding::getData;
  bool getData(const bool& a, const bool& b) override { return a || b; }
};

class XorBinding : public Binding2ToBinding<bool, bool, bool> {
  ENGINE_TYPE(XorBinding, "Vt.Essentials.XorBinding", Binding2ToBinding<bool, bool, bool>)

 protected:
  using Binding2ToBinding::getData;
  // For bools, inequality is exclusive or: true with true gives false, true with false gives true.
  bool getData(const bool& a, const bool& b) override { return a != b; }
};

}  // namespace Vt::Essentials
