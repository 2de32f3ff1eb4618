#include "engine/render/render_features.h"

#include "engine/base/static_reset.h"

namespace engine {

StencilShadowRenderer& StencilShadowRenderer::current() {
  static StencilShadowRenderer s;
  static const bool registered = [] {
    StaticReset::add("engine.StencilShadowRenderer", [] { s = StencilShadowRenderer{}; });
    return true;
  }();
  (void)registered;
  return s;
}

RenderPipelineSwitches& RenderPipelineSwitches::current() {
  static RenderPipelineSwitches s;
  static const bool registered = [] {
    StaticReset::add("engine.RenderPipelineSwitches", [] { s = RenderPipelineSwitches{}; });
    return true;
  }();
  (void)registered;
  return s;
}

}  // namespace engine

namespace engine {

namespace {
struct BlurState {
  bool requested = false;
  std::int64_t count = 0;
};
BlurState& blurState() {
  static BlurState s;
  static const bool registered = [] {
    StaticReset::add("engine.BlurPass", [] { s = BlurState{}; });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

void BlurPass::requestBlurOnNextExecute() { blurState().requested = true; }
bool BlurPass::blurRequested() { return blurState().requested; }
bool BlurPass::execute() {
  BlurState& s = blurState();
  if (!s.requested) return false;
  s.requested = false;
  ++s.count;
  return true;
}
std::int64_t BlurPass::blurCount() { return blurState().count; }

}  // namespace engine
