// A scope that hides colliders from the humanoid's own queries by moving them to the hidden
// depth, and puts them back at the ordinary depth when it ends (once, also when a query throws).
#pragma once
#include <span>

#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"

namespace Morn::Entities::Humanoid {

class ExcludeFromOverlap {
 public:
  // The list must outlive the scope (a setup's own collider list).
  explicit ExcludeFromOverlap(std::span<engine::Collider2D* const> colliders);
  ExcludeFromOverlap(const ExcludeFromOverlap&) = delete;
  ExcludeFromOverlap& operator=(const ExcludeFromOverlap&) = delete;
  ~ExcludeFromOverlap() { dispose(); }

  void dispose();
  [[nodiscard]] bool isDisposed() const { return isDisposed_; }

 private:
  std::span<engine::Collider2D* const> colliders_;
  bool isDisposed_ = false;
};

}  // namespace Morn::Entities::Humanoid
