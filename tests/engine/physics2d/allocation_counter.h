// Heap allocations made by this test program so far (operator new is replaced to count them).
#pragma once

namespace physics2d_test {
long long allocationCount();
}
