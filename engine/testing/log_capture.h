// Kept so that includes written before the capture moved to engine/testing/support still build.
#pragma once
#include "engine/testing/support/log_capture.h"
