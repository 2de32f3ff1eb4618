// RectTransform: the UI layout transform. Replaces an object's Transform in place
// (SceneObject::addRectTransform) and adds anchors, pivot, anchored position and size.
#pragma once
#include <array>

#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/core/transform.h"
#include "engine/core/ui_placement_version.h"

namespace engine {

class RectTransform : public Transform {
  ENGINE_TYPE(RectTransform, "Engine.RectTransform", Transform)

 public:
  static void reflect(TypeBuilder<RectTransform>& t) { t.notAddable(); }

 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  Vec2 anchorMin() const { return anchorMin_; }
  void setAnchorMin(Vec2 v) { anchorMin_ = v; changed(); }
  Vec2 anchorMax() const { return anchorMax_; }
  void setAnchorMax(Vec2 v) { anchorMax_ = v; changed(); }
  Vec2 pivot() const { return pivot_; }
  void setPivot(Vec2 v) { pivot_ = v; changed(); }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void setAnchoredPosition(Vec2 v) { anchoredPosition_ = v; changed(); }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vec2 v) { sizeDelta_ = v; changed(); }
  Vec2 offsetMin() const;
  void setOffsetMin(Vec2 v);
  Vec2 offsetMax() const;
  void setOffsetMax(Vec2 v);

  // Local rectangle relative to the pivot, from the parent rectangle (or sizeDelta alone
  // when the parent has none).
  Rect rect() const;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> worldCorners() const;
  // Counts every layout-relevant change (layout code compares it).
  unsigned revision() const { return revision_; }

 protected:
  void onPlacementChanged() override { UiPlacementVersion::bump(); }

 private:
  friend class SceneObject;
  void changed() {
    ++revision_;
    UiPlacementVersion::bump();
  }

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100.0f, 100.0f};
  unsigned revision_ = 0;
};

}  // namespace engine
