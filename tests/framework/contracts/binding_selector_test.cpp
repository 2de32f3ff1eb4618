// The process-wide data selector: unset answers current; nested users get their own and the
// outer one is back afterwards, also after an exception.
#include "framework/contracts/binding_interface.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Vt::Essentials::BindingData;
using Vt::Essentials::BindingSelector;
using Vt::Essentials::IBinding;

// Stands in for a data selector with a fixed answer. The callback keeps the address of this
// object, so it must outlive any scope that uses it.
struct Selector {
  BindingData answer;
  BindingData pick(IBinding*) { return answer; }
  BindingSelector::CheckDataToReturn fn() { return BindingSelector::CheckDataToReturn::member<&Selector::pick>(this); }
};

TEST(BindingSelectorTest, UnsetAnswersCurrentAndNestedScopesRestoreTheOuterSelectorAfterAThrow) {
  // The selector is process-wide, so a value left by an earlier test is cleared first.
  BindingSelector::unset();
  EXPECT_EQ(BindingSelector::dataFor(nullptr), BindingData::Current);
  Selector outer{BindingData::Previous};
  Selector inner{BindingData::Current};
  {
    BindingSelector::Scope o(outer.fn());
    EXPECT_EQ(BindingSelector::dataFor(nullptr), BindingData::Previous);
    try {
      BindingSelector::Scope i(inner.fn());
      EXPECT_EQ(BindingSelector::dataFor(nullptr), BindingData::Current);
      // Leaving the try block by exception destroys the inner scope, which must put `outer` back.
      throw std::runtime_error("evaluation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(BindingSelector::dataFor(nullptr), BindingData::Previous);
    // fn() builds a new callback on each call, so this relies on callbacks comparing equal for the
    // same object and member.
    EXPECT_TRUE(BindingSelector::get() == outer.fn());
  }
  EXPECT_FALSE(BindingSelector::isSet());
}

}  // namespace
