// Whether an awaitable has finished, and a call-back when it does.
#pragma once
#include "framework/routines/yield.h"

// Global like its C# counterpart, which has no namespace.
struct IYieldExtensions {
  // True for null, Done and Error.
  static bool isFinished(const Vt::Essentials::IYield* y);
  // Calls back at once when finished; otherwise on each announced finished state. Runners,
  // components and one-shot yields finish once, so the handler leaves after its call; a
  // YieldAutoReset or a wait-all keeps it. Returns y.
  static Vt::Essentials::IYield* whenFinished(Vt::Essentials::IYield* y, Vt::Essentials::YieldCallback callback);
};
