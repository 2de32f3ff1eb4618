// Where a text sits in its rectangle; shared by the text layout and the immediate-mode GUI
// so both can be used from one file.
#pragma once
#include "engine/base/enum.h"

namespace engine {

ENGINE_ENUM(TextAnchor, (UpperLeft, 0), (UpperCenter, 1), (UpperRight, 2), (MiddleLeft, 3), (MiddleCenter, 4),
            (MiddleRight, 5), (LowerLeft, 6), (LowerCenter, 7), (LowerRight, 8))

}  // namespace engine
