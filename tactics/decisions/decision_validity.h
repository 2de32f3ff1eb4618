// Why a waiting survivor's slot has no decision it can perform, as the tactic widgets show it.
// The values are fixed; InteractionBusy is ours: the chosen interaction is taken by another
// survivor for now, so the decision is kept and the player may wait or choose another action.
#pragma once
#include <cstdint>

namespace Morn::Tactics {

enum class DecisionValidity : int32_t { Valid = 0, NotSet = 1, NoAmmunition = 2, NoUsesLeft = 3, InteractionBusy = 4 };

}  // namespace Morn::Tactics
