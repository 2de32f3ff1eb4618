// Bases of components that decide whether a control is interactable: `Interactability` votes
// through the object's InteractabilityHandler, `CanvasGroupInteractability` switches a canvas
// group directly (last call wins). Typed forms obtain one to three services at start-up.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/ui/interactability/interactability_handler.h"

namespace Vt::Essentials {

// The primary template is declared but not defined. Only the empty list and one to three services
// have specializations, so deriving from a form with four services does not compile.
template <class... Ts>
class Interactability;

// Holds what does not depend on the service types, so its method bodies can live in the .cpp file
// and the typed forms inherit them. Nothing here calls `setInteractable` by itself; a derived
// class decides when to vote. Each component votes under its own address, so two of them on one
// object count separately.
template <>
class Interactability<> : public InitializationBehaviour<> {
  ENGINE_TYPE(Interactability<>, "Vt.Essentials.Interactability", InitializationBehaviour<>)

 public:
  // Read at the moment of each call. Changing it later leaves the vote already cast as it is until
  // `setInteractable` runs again.
  bool invert = false;

  // Votes `interactable` xor `invert`; finds or adds the handler on first use.
  void setInteractable(bool interactable);
  // Null until the first `setInteractable`, even if the object already has a handler, because this
  // getter does no lookup.
  InteractabilityHandler* handler() const { return interactabilityHandler_.get(); }

 private:
  // Caches the handler after the first vote, so later votes skip the component search. If the ref
  // reads as null, the next vote searches or adds again.
  engine::Ref<InteractabilityHandler> interactabilityHandler_;
};

// Follows the same pattern as the family above: declared only, with the empty form written out and
// the typed ones generated.
template <class... Ts>
class CanvasGroupInteractability;

// Keeps no list of requesters, so it cannot remember that someone else still wants the group off.
// An InteractabilityHandler that drives the same group writes the same flag, and whichever writes
// later stands.
template <>
class CanvasGroupInteractability<> : public InitializationBehaviour<> {
  ENGINE_TYPE(CanvasGroupInteractability<>, "Vt.Essentials.CanvasGroupInteractability", InitializationBehaviour<>)

 public:
  // Applied on each call and not retroactively. With `invert` set, `setInteractable(false)` writes
  // false != true, which turns the group on.
  bool invert = false;

  // Sets the canvas group's flag to `interactable` xor `invert` (no arbitration).
  void setInteractable(bool interactable);
  // Null when the object had no canvas group at creation.
  engine::ui::CanvasGroup* canvasGroup() const { return canvasGroup_.get(); }

 protected:
  // Looks the group up once. A group added afterwards is not noticed, and `setInteractable` then
  // has no effect. An override has to call this version, or the ref stays empty.
  void onCreate() override;

 private:
  // Unlike the handler above, a missing group is not added on demand.
  engine::Ref<engine::ui::CanvasGroup> canvasGroup_;
};

// The typed forms: services looked up in field order, all before any is awaited.
#define VT_INTERACTABILITY_TYPED_FORMS(Family)                                                          \
  template <class T>                                                                                    \
  class Family<T> : public Family<> {                                                                   \
   public:                                                                                              \
    std::string SourceName;                                                                             \
                                                                                                        \
   protected:                                                                                           \
    engine::Routine awakeEx() override {                                                                \
      return yieldAll(WaitAll{Family<>::awakeEx(), getService(Source, SourceName, false, true, true)}); \
    }                                                                                                   \
    ServiceField<T> Source{};                                                                           \
  };                                                                                                    \
  template <class T, class T2>                                                                          \
  class Family<T, T2> : public Family<> {                                                               \
   public:                                                                                              \
    std::string SourceName;                                                                             \
    std::string Source2Name;                                                                            \
                                                                                                        \
   protected:                                                                                           \
    engine::Routine awakeEx() override {                                                                \
      return yieldAll(WaitAll{Family<>::awakeEx(), getService(Source, SourceName, false, true, true),   \
                              getService(Source2, Source2Name, false, true, true)});                    \
    }                                                                                                   \
    ServiceField<T> Source{};                                                                           \
    ServiceField<T2> Source2{};                                                                         \
  };                                                                                                    \
  template <class T, class T2, class T3>                                                                \
  class Family<T, T2, T3> : public Family<> {                                                           \
   public:                                                                                              \
    std::string SourceName;                                                                             \
    std::string Source2Name;                                                                            \
    std::string Source3Name;                                                                            \
                                                                                                        \
   protected:                                                                                           \
    engine::Routine awakeEx() override {                                                                \
      return yieldAll(WaitAll{Family<>::awakeEx(), getService(Source, SourceName, false, true, true),   \
                              getService(Source2, Source2Name, false, true, true),                      \
                              getService(Source3, Source3Name, false, true, true)});                    \
    }                                                                                                   \
    ServiceField<T> Source{};                                                                           \
    ServiceField<T2> Source2{};                                                                         \
    ServiceField<T3> Source3{};                                                                         \
  };

// The expansions must stand below both empty forms, because each typed form derives from
// `Family<>` and a base class has to be complete. Name and service fields pair up by number:
// `Interactability<A, B>` requests `Source` with `SourceName` and `Source2` with `Source2Name`.
// The braces of `WaitAll{...}` matter, since list initialization evaluates its elements from left
// to right, which call parentheses do not promise. A derived class that overrides `awakeEx` has to
// yield this version too, or its services are not requested.
VT_INTERACTABILITY_TYPED_FORMS(Interactability)
VT_INTERACTABILITY_TYPED_FORMS(CanvasGroupInteractability)

#undef VT_INTERACTABILITY_TYPED_FORMS

}  // namespace Vt::Essentials
