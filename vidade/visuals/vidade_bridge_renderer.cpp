/*
 * Turns the current state of the bridge into triangles. A rebuild empties the one mesh, then walks
 * the real links, the preview links, the joints and the preview joints, appending in that order so
 * that joints come after the links they cover. A link is resolved to a style and a colour, and the
 * style picks the routine that lays out its shape from quads, while joints are built as discs.
 * Quads and discs append to the same vertex, colour and triangle arrays, so their indices are
 * offset by the vertex count found on entry.
 */
#include "vidade/visuals/vidade_bridge_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/visuals/vidade_link_color.h"
#include "vidade/visuals/vidade_link_dissolver.h"
#include "vidade/visuals/vidade_link_dissolver_material_property.h"

namespace Vt::VavaveReriRIZ {

namespace {

using Style = VidadeLinkElementConfig::DrawStyle;

// The config's type is tested before its draw style, so a cable config is drawn as a cable
// whatever `drawStyle` says. A link without a config falls back to planks.
Style styleOf(const VidadeLinkComponent& link) {
  const VidadeLinkElementConfig* config = link.linkElementConfig();
  if (!config) return Style::Planks;
  if (dynamic_cast<const VidadeCableElementConfig*>(config)) return Style::Cable;
  return config->drawStyle;
}

// Channels are capped at 1, so brightening a light colour cannot overshoot: 0.93 times 1.15 gives
// 1. Alpha is left alone, so a shaded part fades together with the rest of its link.
engine::Color scaled(engine::Color c, float k) {
  return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

engine::Vec2 along(engine::Vec2 a, engine::Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

// Reuses a mesh renderer already on the object and adds one only if there is none. The mesh is
// handed over once here; later rebuilds refill that same object.
void VidadeBridgeRenderer::onEnable() {
  renderer_ = sceneObject().getComponent<engine::MeshRenderer>();
  if (!renderer_) renderer_ = &sceneObject().addComponent<engine::MeshRenderer>();
  renderer_->mesh = mesh_;
  rebuild();
}

// An intact link is fully visible. For a broken one an active material property decides first,
// then the dissolver's progress, so a link 0.5 s into a 1.5 s dissolve gives about 0.67. With
// neither component it stays fully visible.
float VidadeBridgeRenderer::visibilityOf(const VidadeLinkComponent& link) {
  if (!link.isBroken()) return 1.0f;
  const engine::SceneObject& o = link.sceneObject();
  if (const auto* p = o.getComponent<VidadeLinkDissolverMaterialProperty>(); p && p->isActiveAndEnabled())
    return p->visibility();
  if (const auto* d = o.getComponent<VidadeLinkDissolver>()) return 1.0f - d->dissolveValueNormalized();
  return 1.0f;
}

namespace {
// The colour of a link of a known style: its material's colour under its load tint and fade.
engine::Color colorFor(const BridgeLook& look, const VidadeLinkComponent& link, Style style) {
  // A colour set in the link's config wins over the look's default for the style. The style is
  // passed in so that a rebuild, which needs it again to pick the shape, works it out once per
  // link.
  const VidadeLinkElementConfig* config = link.linkElementConfig();
  const engine::Color material = config && config->drawColor ? *config->drawColor
                                 : style == Style::Cable   ? look.cable
                                 : style == Style::Girder  ? look.steel
                                                           : look.wood;
  return displayColor(material, link.currentLinkBaseColor, 1.0f - VidadeBridgeRenderer::visibilityOf(link));
}
}  // namespace

engine::Color VidadeBridgeRenderer::linkColor(const VidadeLinkComponent& link) const {
  return colorFor(look, link, styleOf(link));
}

// The index counts links in the order the last rebuild drew them, not registry positions, since
// skipped links get no span. An index out of range yields an empty span.
VidadeBridgeRenderer::LinkSpan VidadeBridgeRenderer::spanOfLink(int drawnIndex) const {
  if (drawnIndex < 0 || drawnIndex >= drawnLinks_) return {};
  return linkSpans_[static_cast<std::size_t>(drawnIndex)];
}

// Draws a rectangle of the given width centred on the segment from a to b. Segments shorter than
// 1e-5 add nothing, which also avoids dividing by a zero length.
void VidadeBridgeRenderer::quad(engine::Vec2 a, engine::Vec2 b, float width, engine::Color color, bool shaded) {
  engine::Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len < 1e-5f) return;
  // Half the width along the left-hand normal: for a segment running right, d = (1, 0), it points
  // up, so a + n lies on the upper edge.
  const engine::Vec2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
  // Must be read before the pushes below, because the triangle indices count from this quad's
  // first vertex.
  const int base = static_cast<int>(mesh_->vertices.size());
  // Lighter along the top edge, so a beam reads as shaded.
  const engine::Color top = shaded ? scaled(color, 1.15f) : color;
  const engine::Color bottom = shaded ? scaled(color, 0.75f) : color;
  mesh_->vertices.push_back({a.x - n.x, a.y - n.y, 0.0f});
  mesh_->vertices.push_back({a.x + n.x, a.y + n.y, 0.0f});
  mesh_->vertices.push_back({b.x + n.x, b.y + n.y, 0.0f});
  mesh_->vertices.push_back({b.x - n.x, b.y - n.y, 0.0f});
  mesh_->colors.push_back(bottom);
  mesh_->colors.push_back(top);
  mesh_->colors.push_back(top);
  mesh_->colors.push_back(bottom);
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  for (int t : {0, 1, 2, 0, 2, 3}) mesh_->triangles.push_back(base + t);
}

void VidadeBridgeRenderer::planks(engine::Vec2 a, engine::Vec2 b, engine::Color color) {
  const engine::Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len < 1e-5f) return;
  // A dark backing shows as the seams between the planks.
  quad(a, b, look.linkWidth, scaled(color, 0.45f), false);
  // Rounds to whole planks that fill the length exactly, with at least one. A link 2 long with
  // planks of 0.5 gets 4; one 0.1 long still gets 1. The 0.05 floor keeps a tiny or zero plank
  // length from blowing up the count.
  const int count = std::max(1, static_cast<int>(std::lround(len / std::max(0.05f, look.plankLength))));
  // The gap as a fraction of the link's length, at most a quarter of one plank's share, so planks
  // keep a positive length on short links. For length 2 and 4 planks it is min(0.02, 0.0625) =
  // 0.02, and the first plank runs from 0.01 to 0.24.
  const float gap = std::min(look.plankGap / len, 0.25f / static_cast<float>(count));
  for (int k = 0; k < count; ++k) {
    const float t0 = static_cast<float>(k) / static_cast<float>(count) + gap * 0.5f;
    const float t1 = static_cast<float>(k + 1) / static_cast<float>(count) - gap * 0.5f;
    // Every other plank a shade darker, as boards are.
    quad(along(a, b, t0), along(a, b, t1), look.linkWidth - 2.0f * look.plankGap, k % 2 ? scaled(color, 0.92f) : color);
  }
}

void VidadeBridgeRenderer::girder(engine::Vec2 a, engine::Vec2 b, engine::Color color) {
  const engine::Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len < 1e-5f) return;
  // Distance from the centre line to the middle of each flange, so the flanges' outer edges lie
  // exactly at the girder width: (0.32 - 0.07) / 2 = 0.125, plus half a flange, is 0.16.
  const float half = (look.girderWidth - look.flangeWidth) * 0.5f;
  const engine::Vec2 n{-d.y / len * half, d.x / len * half};
  // Two flanges and a zigzag web between them.
  quad(a + n, b + n, look.flangeWidth, color);
  quad(a - n, b - n, look.flangeWidth, scaled(color, 0.85f));
  // One diagonal per bay, each bay about 1.4 girder widths long. With a width of 0.32, a link 2
  // long gives 2 / 0.448 = 4.46, so 4 bays.
  const int bays = std::max(1, static_cast<int>(std::lround(len / (look.girderWidth * 1.4f))));
  for (int k = 0; k < bays; ++k) {
    const engine::Vec2 p0 = along(a, b, static_cast<float>(k) / static_cast<float>(bays));
    const engine::Vec2 p1 = along(a, b, static_cast<float>(k + 1) / static_cast<float>(bays));
    // Flipping the side each bay makes the web continuous: bay 0 runs from -n to +n, and bay 1
    // starts at +n where bay 0 ended.
    const engine::Vec2 s = k % 2 ? n : engine::Vec2{-n.x, -n.y};
    quad(p0 + s, p1 - s, look.webWidth, scaled(color, 0.8f), false);
  }
}

// Approximates the curve with straight quads, each starting where the last one ended. The sag is
// subtracted from y, so the cable hangs down in world space whatever the link's slope; with a sag
// of 2, the midpoint sits 4 * 2 * 0.25 = 2 below the straight line.
void VidadeBridgeRenderer::cableStrip(engine::Vec2 a, engine::Vec2 b, float sag, float width, engine::Color color) {
  const int n = kCableMeshSegments;
  engine::Vec2 prev = a;
  for (int s = 1; s <= n; ++s) {
    const float t = static_cast<float>(s) / static_cast<float>(n);
    // A parabola through both ends, lowest in the middle by `sag`.
    const engine::Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t - 4.0f * sag * t * (1.0f - t)};
    quad(prev, p, width, color, false);
    prev = p;
  }
}

// Builds a fan of n triangles around a centre vertex, with a darker rim. The unit directions are
// recomputed only when the segment count changes, and fewer than 3 segments are raised to 3.
void VidadeBridgeRenderer::disc(engine::Vec2 c, float radius, engine::Color color) {
  const int n = std::max(3, look.discSegments);
  if (discRimSegments_ != n) {
    discRim_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
      discRim_[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
    }
    discRimSegments_ = n;
  }
  // Grown once and written in place: every joint is drawn every frame.
  const std::size_t v0 = mesh_->vertices.size(), t0 = mesh_->triangles.size();
  const auto count = static_cast<std::size_t>(n);
  mesh_->vertices.resize(v0 + 1 + count);
  mesh_->colors.resize(v0 + 1 + count);
  mesh_->triangles.resize(t0 + 3 * count);
  // These pointers are taken after the resizes, which may move the buffers. Nothing may grow the
  // arrays while they are in use.
  engine::Vec3* vertex = mesh_->vertices.data() + v0;
  engine::Color* colour = mesh_->colors.data() + v0;
  int* triangle = mesh_->triangles.data() + t0;
  const int centre = static_cast<int>(v0);
  vertex[0] = {c.x, c.y, 0.0f};
  colour[0] = color;
  const engine::Color rim = scaled(color, 0.7f);
  for (int i = 0; i < n; ++i) {
    const engine::Vec2 d = discRim_[static_cast<std::size_t>(i)];
    vertex[1 + i] = {c.x + radius * d.x, c.y + radius * d.y, 0.0f};
    colour[1 + i] = rim;
    triangle[3 * i] = centre;
    triangle[3 * i + 1] = centre + 1 + i;
    // The modulo closes the fan: with 14 segments the last triangle joins rim vertex 14 back to
    // rim vertex 1.
    triangle[3 * i + 2] = centre + 1 + (i + 1) % n;
  }
}

void VidadeBridgeRenderer::rebuild() {
  mesh_->clear();  // keeps the capacity
  // Spans and counters are cleared together with the mesh, as they hold positions in it.
  linkSpans_.clear();
  drawnLinks_ = drawnJoints_ = 0;
  for (VidadeLinkComponent* link : VidadeLinkComponent::linksRegistry().elements) {
    if (!link) continue;
    // A broken link has left its joints; it falls as its own body until it has faded out.
    if (!link->isBroken() && (!link->getJoint(0) || !link->getJoint(1))) continue;
    // Faded-out links are skipped before anything is counted, so they take up no drawn index.
    if (visibilityOf(*link) <= 0.0f) continue;
    const Style style = styleOf(*link);
    const engine::Color shown = colorFor(look, *link, style);
    engine::Vec2 a, b;
    if (link->isBroken()) {
      // Without joints to ask, the ends come from the body: it starts at the transform's position
      // and extends along its right axis by the current length.
      const engine::Transform& t = link->transform();
      const engine::Vec3 p = t.position(), r = t.right();
      a = {p.x, p.y};
      b = {p.x + r.x * link->currentLinkLength(), p.y + r.y * link->currentLinkLength()};
    } else {
      a = link->getJointPosition(0);
      b = link->getJointPosition(1);
    }
    const int first = static_cast<int>(mesh_->vertices.size());
    switch (style) {
      case Style::Cable:
        cableStrip(a, b, link->computeParabolaStrength(), look.cableWidth, shown);
        break;
      case Style::Girder:
        girder(a, b, shown);
        break;
      case Style::Planks:
        planks(a, b, shown);
        break;
    }
    // The span is pushed in step with the counter, so span i belongs to drawn link i. A link too
    // short to draw still gets a span, with a count of 0.
    linkSpans_.push_back({first, static_cast<int>(mesh_->vertices.size()) - first});
    ++drawnLinks_;
  }
  for (VidadeLinkComponent* link : VidadeLinkComponent::previewLinksRegistry().elements) {
    // Preview links are plain quads at 60% of the deck's width and enter neither the spans nor the
    // drawn count.
    if (!link || !link->getJoint(0) || !link->getJoint(1)) continue;
    quad(link->getJointPosition(0), link->getJointPosition(1), look.linkWidth * 0.6f,
         link->isValid() ? look.previewValid : look.previewInvalid);
  }
  // Joints over the links: a dark rim with the joint's face inside, as a bolt.
  for (VidadeJoint* joint : VidadeJoint::jointsRegistry().elements) {
    if (!joint) continue;
    const bool grounded = joint->grounded();
    const float r = grounded ? look.anchorRadius : look.jointRadius;
    disc(joint->getBodyPosition(), r, look.jointRim);
    // The face covers 72% of the radius and is appended after the full-size rim disc, leaving a
    // ring of the rim colour around it.
    disc(joint->getBodyPosition(), r * 0.72f, grounded ? look.anchor : look.joint);
    ++drawnJoints_;
  }
  // The loose end of a link being dragged.
  for (VidadeJoint* joint : VidadeJoint::previewJointsRegistry().elements)
    if (joint) disc(joint->getBodyPosition(), look.jointRadius, look.joint);
}

}  // namespace Vt::VavaveReriRIZ
