// The playground level's bridge as its tests build it through the build command: a deck of four
// planks held up by a strut from each low anchor.
#pragma once

namespace app::testing {

void buildPlaygroundSolution();

}  // namespace app::testing
