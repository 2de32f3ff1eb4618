/*
 * Holds process-wide render settings and blurs an image on the CPU. Each group of state is one
 * function-local static that registers its own reset with StaticReset on first use. For the blur,
 * a request sets a flag, `execute` consumes it and reports that a copy is due, and the caller is
 * then expected to run `downsample`, `blur` and `store`, after which `texture` serves the result
 * until it is replaced or reset.
 */
#include "engine/render/render_features.h"

#include <algorithm>
#include <vector>

#include "engine/base/static_reset.h"
#include "engine/render/texture_2d.h"

namespace engine {

StencilShadowRenderer& StencilShadowRenderer::current() {
  static StencilShadowRenderer s;
  static const bool registered = [] {
    // Registered once, on the first call. The reset assigns defaults into the same object, so
    // references handed out earlier stay valid and see the new values.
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
  std::shared_ptr<Texture2D> texture;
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

// One Kawase pass: every pixel becomes the mean of four bilinear taps at (+-(k + 0.5),
// +-(k + 0.5)); a tap at a half-pixel offset is the mean of a 2 x 2 block.
void kawasePass(const std::vector<Color32>& in, std::vector<Color32>& out, int w, int h, int k) {
  // Coordinates outside the image use the nearest edge pixel, so border pixels also get 16 samples
  // and the fixed divisor holds.
  auto at = [&](int x, int y) -> const Color32& {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return in[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy : {-1, 1})
        for (int sx : {-1, 1}) {
          // The block of the tap: from the tap's lower corner pixel to the next one.
          const int bx = sx < 0 ? x - k - 1 : x + k;
          // For k = 0 the blocks start at -1 and 0 and overlap, so the centre pixel counts for 4
          // of the 16 samples; for k = 1 they start at -2 and +1 and miss the centre altogether.
          const int by = sy < 0 ? y - k - 1 : y + k;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              const Color32& c = at(bx + dx, by + dy);
              sum[0] += c.r;
              sum[1] += c.g;
              sum[2] += c.b;
              sum[3] += c.a;
            }
        }
      // 16 samples, rounded.
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          Color32{static_cast<std::uint8_t>((sum[0] + 8) / 16), static_cast<std::uint8_t>((sum[1] + 8) / 16),
                  static_cast<std::uint8_t>((sum[2] + 8) / 16), static_cast<std::uint8_t>((sum[3] + 8) / 16)};
    }
}
}  // namespace

void BlurPass::requestBlurOnNextExecute() { blurState().requested = true; }
bool BlurPass::blurRequested() { return blurState().requested; }
bool BlurPass::execute() {
  BlurState& s = blurState();
  if (!s.requested) return false;
  // Several requests before this point yield one copy.
  s.requested = false;
  ++s.count;
  return true;
}
std::int64_t BlurPass::blurCount() { return blurState().count; }

const std::shared_ptr<Texture2D>& BlurPass::texture() { return blurState().texture; }
void BlurPass::store(std::shared_ptr<Texture2D> copy) { blurState().texture = std::move(copy); }

// With factor 4, a source 10 pixels wide gives 2 columns from pixels 0 to 7 and leaves out the
// last two; one 3 wide still gives 1 column, averaged over the 3 pixels that exist.
std::shared_ptr<Texture2D> BlurPass::downsample(const Texture2D& source, int factor) {
  factor = std::max(1, factor);
  const int w = std::max(1, source.width() / factor), h = std::max(1, source.height() / factor);
  auto out = std::make_shared<Texture2D>(w, h);
  std::vector<Color32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned sum[4] = {0, 0, 0, 0}, n = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const int sx = x * factor + dx, sy = y * factor + dy;
          if (sx >= source.width() || sy >= source.height()) continue;
          const Color32 c = source.pixel(sx, sy);
          sum[0] += c.r;
          sum[1] += c.g;
          sum[2] += c.b;
          sum[3] += c.a;
          ++n;
        }
      // Only a source without pixels gets here; the check keeps the division below from dividing
      // by zero.
      if (n == 0) continue;
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          Color32{static_cast<std::uint8_t>((sum[0] + n / 2) / n), static_cast<std::uint8_t>((sum[1] + n / 2) / n),
                  static_cast<std::uint8_t>((sum[2] + n / 2) / n), static_cast<std::uint8_t>((sum[3] + n / 2) / n)};
    }
  out->setPixels(std::move(pixels));
  return out;
}

std::shared_ptr<Texture2D> BlurPass::blur(const Texture2D& source) {
  const int w = source.width(), h = source.height();
  auto out = std::make_shared<Texture2D>(std::max(1, w), std::max(1, h));
  if (w <= 0 || h <= 0) return out;
  std::vector<Color32> a = source.pixels(), b(a.size());
  for (int k : kOffsets) {
    kawasePass(a, b, w, h, k);
    // Each pass reads the whole result of the one before, so input and output must be separate
    // buffers; after the swap `a` holds the newest.
    a.swap(b);
  }
  out->setPixels(std::move(a));
  out->setName("ScreenBlur");
  return out;
}

}  // namespace engine
