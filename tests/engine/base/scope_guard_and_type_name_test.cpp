/*
 * Checks that a scope guard runs its action when its scope ends, normally or through an exception,
 * unless it was dismissed, and that type names come out readable, with colons or with dots.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeindex>

#include "engine/base/scope_guard.h"
#include "engine/base/type_name.h"

namespace outer::inner {
// These types sit two namespaces deep, so the expected names hold more than one scope separator.
struct Sample {};
template <class T>
struct Box {};
}  // namespace outer::inner

namespace {

TEST(ScopeGuardTest, UndoesOnEveryWayOutUnlessDismissed) {
  int undone = 0;
  { engine::ScopeGuard g([&] { ++undone; }); }
  EXPECT_EQ(undone, 1);

  try {
    engine::ScopeGuard g([&] { ++undone; });
    // Unwinding destroys the guard before the handler is entered, so the count is already 2 after
    // the catch.
    throw std::runtime_error("boom");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(undone, 2) << "an exception leaving the scope still undoes";

  {
    engine::ScopeGuard g([&] { ++undone; });
    // A dismissed guard does nothing at the end of its scope, so the count stays at 2.
    g.dismiss();
  }
  EXPECT_EQ(undone, 2);

  // Guards undo in reverse order, like the locals they stand for.
  std::string order;
  {
    engine::ScopeGuard first([&] { order += "1"; });
    engine::ScopeGuard second([&] { order += "2"; });
  }
  EXPECT_EQ(order, "21");
}

TEST(TypeNameTest, DemanglesAndDots) {
  EXPECT_EQ(engine::demangledTypeName(typeid(outer::inner::Sample)), "outer::inner::Sample");
  EXPECT_EQ(engine::demangledTypeName(std::type_index(typeid(int))), "int");
  // The separators inside the template argument are turned into dots too.
  EXPECT_EQ(engine::dottedTypeName(engine::demangledTypeName(typeid(outer::inner::Box<outer::inner::Sample>))),
            "outer.inner.Box<outer.inner.Sample>");
  EXPECT_EQ(engine::demangledTypeName("not a mangled name"), "not a mangled name") << "kept when it cannot be demangled";
  // A null name gives an empty text and is not read.
  EXPECT_EQ(engine::demangledTypeName(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(engine::dottedTypeName("a:b::c:"), "a:b.c:") << "only double colons are scopes";
}

}  // namespace
