// Ready-made root bindings of bool, int and string that scenes place to share a flag, a
// number or a text between components.
#pragma once
#include <string>

#include "framework/bindings/root_binding.h"

namespace Vt::Essentials {

class BoolRootBinding : public RootBinding<bool> {
  ENGINE_TYPE(BoolRootBinding, "Vt.Essentials.BoolRootBinding", RootBinding<bool>)
};

class IntRootBinding : public RootBinding<int> {
  ENGINE_TYPE(IntRootBinding, "Vt.Essentials.IntRootBinding", RootBinding<int>)
};

// Strings skip the equality test: every evaluation is published, except empty replacing empty
// (the empty string stands for the null string and is unbound).
class StringRootBinding : public RootBinding<std::string> {
  ENGINE_TYPE(StringRootBinding, "Vt.Essentials.StringRootBinding", RootBinding<std::string>)
};

}  // namespace Vt::Essentials
