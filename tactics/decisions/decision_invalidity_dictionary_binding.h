// The level's binding of the reasons why waiting survivors' slots have no decision, keyed by
// the slot's unique id; the decision handler rewrites it after every step.
#pragma once
#include <cstdint>
#include <map>

#include "framework/bindings/root_binding.h"
#include "tactics/decisions/decision_validity.h"

namespace Morn::Tactics {

using DecisionInvalidReasons = std::map<int32_t, DecisionValidity>;

class DecisionInvalidityDictionaryBinding : public Vt::Essentials::RootBinding<DecisionInvalidReasons> {
  ENGINE_TYPE(DecisionInvalidityDictionaryBinding, "Morn.Tactics.DecisionInvalidityDictionaryBinding",
              Vt::Essentials::RootBinding<DecisionInvalidReasons>)
};

}  // namespace Morn::Tactics
