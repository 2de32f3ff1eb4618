// Test support: what a figure camera renders in the render-texture tests, a plain block far from
// the rest on its own layer, and the camera that sees that layer alone on a clear background.
#pragma once
#include <memory>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace figuretest {

inline constexpr int kFigureLayer = 8;

// A 2x2 white sprite tinted `color`, one unit across, at `at` on the figures' layer.
inline engine::SpriteRenderer& figureBlock(const char* name, engine::Vec3 at, engine::Color color) {
  engine::SceneObject& block = engine::SceneObject::create(name);
  block.setLayer(kFigureLayer);
  block.transform().setPosition(at);
  auto& sprite = block.addComponent<engine::SpriteRenderer>();
  sprite.sprite = engine::Sprite::create(std::make_shared<engine::Texture2D>(2, 2, engine::Color32{255, 255, 255, 255}),
                                         engine::Rect(0, 0, 2, 2), {0.5f, 0.5f}, 2.0f);
  sprite.color = color;
  return sprite;
}

// An orthographic camera of size 1 that sees the figures' layer only and clears to nothing.
inline engine::Camera& addFigureCamera(engine::SceneObject& o) {
  auto& camera = o.addComponent<engine::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 1;
  camera.cullingMask = engine::LayerMask{1u << kFigureLayer};
  camera.backgroundColor = engine::Color::clear();
  return camera;
}

}  // namespace figuretest
