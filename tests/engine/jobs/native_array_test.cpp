/*
 * Pins down the ownership rules of NativeArray: creation, disposal, moving, copying and swapping.
 * The tests watch the data pointer, length and allocator tag to tell a transferred block from
 * copied elements.
 */
#include "engine/jobs/native_array.h"

#include <gtest/gtest.h>

#include "engine/base/math/vec2.h"

namespace {

using engine::Allocator;
using engine::NativeArray;
using engine::Vec2;

TEST(NativeArrayTest, NewArrayIsZeroFilledWithItsLengthAndTag) {
  NativeArray<Vec2> a(1000, Allocator::Persistent);
  ASSERT_TRUE(a.isCreated());
  EXPECT_EQ(a.length(), 1000);
  EXPECT_EQ(a.span().size(), 1000u);
  EXPECT_EQ(a.allocator(), Allocator::Persistent);
  for (const Vec2& v : a.span()) {
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
  }
  // The block must start on a 64-byte boundary.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % 64, 0u);
}

TEST(NativeArrayTest, EmptyAndNegativeLengths) {
  NativeArray<int> empty(0, Allocator::TempJob);
  EXPECT_TRUE(empty.isCreated());
  EXPECT_EQ(empty.length(), 0);
  EXPECT_TRUE(empty.span().empty());
  EXPECT_THROW(NativeArray<int>(-1, Allocator::Temp), engine::ArgumentOutOfRangeError);
  // A default-constructed array differs from one of length 0: only the latter counts as created.
  NativeArray<int> none;
  EXPECT_FALSE(none.isCreated());
}

TEST(NativeArrayTest, DisposeIsIdempotentAndMoveLeavesSourceEmpty) {
  NativeArray<float> a(4, Allocator::Persistent);
  a[2] = 5.0f;
  NativeArray<float> b(std::move(a));
  EXPECT_FALSE(a.isCreated());
  EXPECT_EQ(a.length(), 0);
  EXPECT_EQ(b[2], 5.0f);
  b.dispose();
  // The second call finds nothing left to release and must do nothing.
  b.dispose();
  EXPECT_FALSE(b.isCreated());
  EXPECT_EQ(b.data(), nullptr);
}

TEST(NativeArrayTest, CopyNeedsEqualLengths) {
  NativeArray<int> a(3, Allocator::Persistent), b(3, Allocator::Persistent), c(4, Allocator::Persistent);
  a[0] = 1;
  a[1] = 2;
  a[2] = 3;
  a.copyTo(b);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[2], 3);
  b[1] = 7;
  a.copyFrom(b);
  EXPECT_EQ(a[1], 7);
  EXPECT_THROW(a.copyTo(c), engine::ArgumentError);
  // The failed copy wrote nothing, so the element keeps its initial zero.
  EXPECT_EQ(c[0], 0);
}

TEST(NativeArrayTest, SwapExchangesBlocksWithoutCopying) {
  NativeArray<int> a(2, Allocator::Persistent), b(5, Allocator::TempJob);
  int* pa = a.data();
  int* pb = b.data();
  swap(a, b);
  EXPECT_EQ(a.data(), pb);
  EXPECT_EQ(b.data(), pa);
  EXPECT_EQ(a.length(), 5);
  EXPECT_EQ(b.length(), 2);
  // The tag travels with its block, so each block stays paired with the allocator it came from.
  EXPECT_EQ(a.allocator(), Allocator::TempJob);
}

}  // namespace
