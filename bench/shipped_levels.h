// The shipped levels the benchmarks run, each with the decisions file its reference run needs.
#pragma once

namespace bench {

struct Shipped {
  const char* level;
  const char* decisions;  // or null
};
inline constexpr Shipped kLevels[] = {
    {"Sandbox_01", nullptr}, {"Meadow_02", nullptr}, {"Meadow_03", nullptr},
    {"Meadow_04", nullptr},  {"Meadow_05", nullptr}, {"Meadow_06", nullptr},
    {"Meadow_07", "Meadow_07"}, {"Meadow_08", nullptr}, {"Playground", "Playground"},
};

}  // namespace bench
