/*
 * Draws the survivor from simple shapes and shows it inside interface entries.
 * buildSurvivorFigureTemplate assembles one inactive figure, and findSurvivorFigureTemplate finds
 * it again by its name. addSurvivorFigureView gives an entry a rig with a figure and a camera,
 * plus an image that takes its picture from that camera's handler. SurvivorFigureRig puts each rig
 * at a place chosen by the entry's position in its list, so that neighbours do not appear in each
 * other's picture. All figure objects are on kFiguresLayer, the one layer these cameras draw, so a
 * new part has to be on it too.
 */
#include "app/survivor_figure.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/level_tactics_view.h"
#include "app/level_view.h"
#include "app/scene_ui.h"
#include "app/tactic_screen.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/graphic.h"
#include "framework/states/layer_state.h"
#include "tactics/widgets/character_color_setters.h"
#include "tactics/widgets/character_prefab_instantiator.h"
#include "tactics/widgets/character_render_texture_handler.h"

namespace app {

namespace T = Morn::Tactics;

namespace {

// The colour setters, the highlight and the figure in each entry all use this binding name; they
// have to agree for a figure to take its own survivor's colour.
constexpr const char* kOwnCharacter = "Survivor";
constexpr engine::Color kSkin{0.96f, 0.80f, 0.66f, 1};
// The selected figure brightens by half its own colour.
constexpr engine::Color kHighlightMultiplier{0.5f, 0.5f, 0.5f, 1};
// The camera frames the figure from its feet (y 0) to just above its head (y 2.05).
constexpr float kFigureViewHalfHeight = 1.1f;
// With the half height of 1.1 the view reaches from y -0.1 to y 2.1.
constexpr float kFigureViewCentreY = 1.0f;

// Builds a fan of triangles around the first point, so the outline has to be convex and its points
// in order. Four points give (0, 1, 2) and (0, 2, 3); fewer than three give no triangle.
std::shared_ptr<engine::Mesh> polygonMesh(const std::vector<engine::Vec2>& points) {
  auto mesh = std::make_shared<engine::Mesh>();
  for (engine::Vec2 p : points) mesh->vertices.push_back({p.x, p.y, 0});
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) mesh->triangles.insert(mesh->triangles.end(), {0, i, i + 1});
  return mesh;
}

// A quad from a to b (centre line) of width w.
void appendBar(engine::Mesh& mesh, engine::Vec2 a, engine::Vec2 b, float w) {
  const engine::Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // `n` is at right angles to the bar and half its width long. The neck, from (0, 1.44) to (0,
  // 1.56) with width 0.1, gets n = (-0.05, 0) and so reaches from x -0.05 to 0.05. The two ends
  // must differ, as their distance is the divisor.
  const engine::Vec2 n{-d.y / len * w * 0.5f, d.x / len * w * 0.5f};
  // Indices start after the vertices already present, so several shapes can share one mesh: the
  // second leg uses vertices 4 to 7.
  const int base = static_cast<int>(mesh.vertices.size());
  for (engine::Vec2 p : {a + n, b + n, b - n, a - n}) mesh.vertices.push_back({p.x, p.y, 0});
  mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void appendEllipse(engine::Mesh& mesh, engine::Vec2 c, float rx, float ry, int segments = 20) {
  const int base = static_cast<int>(mesh.vertices.size());
  // The centre comes first and the rim follows it, so each triangle below joins the centre to two
  // neighbouring rim points.
  mesh.vertices.push_back({c.x, c.y, 0});
  for (int i = 0; i < segments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    mesh.vertices.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a), 0});
  }
  // The modulo closes the ring: with 8 segments the last triangle is base, base + 8, base + 1.
  for (int i = 0; i < segments; ++i)
    mesh.triangles.insert(mesh.triangles.end(), {base, base + 1 + i, base + 1 + (i + 1) % segments});
}

// A round picture: a full disc, or its upper part above `cut` (-1..1) for a cap.
std::shared_ptr<engine::Sprite> discSprite(float cut, int size = 64) {
  auto tex = std::make_shared<engine::Texture2D>(size, size, engine::Color32{0, 0, 0, 0});
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      // Pixel centres are mapped to -1..1, so at size 64 the first column lies at -0.984 and the
      // last at 0.984.
      const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      const float y = 1.0f - (static_cast<float>(py) + 0.5f) / static_cast<float>(size) * 2.0f;  // rows top first
      // A cut of -1 keeps the whole disc, while 0.05 keeps just the rows 0 to 29 of 64. The pixels
      // are white, so the colour can come from the renderer.
      if (x * x + y * y <= 1.0f && y >= cut) tex->setPixel(px, py, {255, 255, 255, 255});
    }
  return engine::Sprite::create(tex, engine::Rect(0, 0, static_cast<float>(size), static_cast<float>(size)), {0.5f, 0.5f},
                                static_cast<float>(size) / 2.0f);
}

engine::SceneObject& part(engine::SceneBuilder& b, engine::SceneObject& figure, const char* name) {
  engine::SceneObject& o = b.create(name, &figure.transform());
  // The figure cameras draw this layer alone; a part left on another one would be missing from the
  // picture.
  o.setLayer(kFiguresLayer);
  return o;
}

// The selected survivor's figure glows in the tactic state.
void addHighlight(engine::SceneObject& o) {
  auto& h = o.addComponent<T::SelectedCharacterHighlightMaterialPropertySetter>();
  // The highlight is bound to the tactic state, and compares the selected character with the
  // figure's own by their binding names.
  h.activeLayerStates = {Vt::Essentials::LayerState(kIngameLayer, kTacticMode)};
  h.selectedCharacterBindingName = kSelectedCharacterBinding;
  h.characterBindingName = kOwnCharacter;
  h.highlightColorMultiplier = kHighlightMultiplier;
}

// A mesh part whose material takes the survivor's colour x `multiply`.
void tintedMesh(engine::SceneBuilder& b, engine::SceneObject& figure, const char* name, std::shared_ptr<engine::Mesh> mesh,
                engine::Color multiply, int order) {
  engine::SceneObject& o = part(b, figure, name);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  // Each part gets a new material, so a colour written to one does not spread to the others.
  r.sharedMaterial = std::make_shared<engine::Material>();
  // The parts all lie at z 0, so this order, and not depth, decides which one covers another.
  r.sortingOrder = order;
  auto& tint = o.addComponent<T::CharacterMainColorSetter_MaterialTintColor>();
  tint.SourceName = kOwnCharacter;
  // The factor shades the survivor's colour per channel: a value of 0.8 becomes 0.336 in the red
  // of the legs, 0.64 on the arms and stays 0.8 on the torso, whose factor is white.
  tint.multiplyColor = multiply;
  addHighlight(o);
}

}  // namespace

// Rigs are stacked downwards from a common origin, one step per index, so index 2 lies two steps
// below it.
engine::Vec3 SurvivorFigureRig::placeOf(int index) {
  return {kFigureRigOrigin.x, kFigureRigOrigin.y - kFigureRigStep * static_cast<float>(index), kFigureRigOrigin.z};
}

// Cancels the scale that the rig inherits from its entry and moves it to its own place in the
// world. Values are written only when they differ, so repeated calls leave a settled rig
// untouched.
void SurvivorFigureRig::place() {
  engine::Transform& t = transform();
  const engine::Transform* entry = t.parent();
  if (entry != nullptr) {
    const engine::Vec3 s = entry->lossyScale();
    // An entry scaled by 0.5 gives the rig a local scale of 2, hence 1 in the world. A scale near
    // zero has no usable inverse, so 1 is taken instead.
    auto inv = [](float v) { return std::fabs(v) > 1e-6f ? 1.0f / v : 1.0f; };
    const engine::Vec3 unit{inv(s.x), inv(s.y), inv(s.z)};
    if (t.localScale() != unit) t.setLocalScale(unit);
  }
  // The index is unique only among siblings, so entries shown together need the same parent to get
  // separate places. A rig without a parent uses index 0.
  const engine::Vec3 target = placeOf(entry != nullptr ? entry->siblingIndex() : 0);
  if (t.position() != target) t.setPosition(target);
}

engine::SceneObject& buildSurvivorFigureTemplate(engine::SceneBuilder& b, engine::SceneObject& holder) {
  engine::Layers::setName(kFiguresLayer, kFiguresLayerName);
  engine::SceneObject& figure = b.create(kSurvivorFigureTemplate, &holder.transform());
  figure.setLayer(kFiguresLayer);
  // The figure serves as a pattern, so it stays inactive and is not drawn itself.
  figure.setActive(false);

  // A soft shadow under the feet, in no colour of the survivor's.
  auto shadowMesh = std::make_shared<engine::Mesh>();
  appendEllipse(*shadowMesh, {0, 0.02f}, 0.42f, 0.07f);
  auto& shadow = part(b, figure, "Shadow").addComponent<engine::MeshRenderer>();
  shadow.mesh = shadowMesh;
  shadow.sharedMaterial = std::make_shared<engine::Material>();
  // The colour is set directly and no setter or highlight is added, so the shadow looks the same
  // for every survivor.
  shadow.sharedMaterial->color = {0, 0, 0, 0.28f};
  shadow.sortingOrder = 0;

  auto legs = std::make_shared<engine::Mesh>();
  appendBar(*legs, {-0.11f, 0.04f}, {-0.1f, 0.86f}, 0.15f);
  appendBar(*legs, {0.11f, 0.04f}, {0.1f, 0.86f}, 0.15f);
  tintedMesh(b, figure, "Legs", legs, {0.42f, 0.42f, 0.5f, 1}, 1);

  auto arms = std::make_shared<engine::Mesh>();
  appendBar(*arms, {-0.27f, 1.42f}, {-0.36f, 0.9f}, 0.12f);
  appendBar(*arms, {0.27f, 1.42f}, {0.36f, 0.9f}, 0.12f);
  tintedMesh(b, figure, "Arms", arms, {0.8f, 0.8f, 0.8f, 1}, 2);

  tintedMesh(b, figure, "Torso", polygonMesh({{-0.21f, 0.82f}, {0.21f, 0.82f}, {0.28f, 1.46f}, {-0.28f, 1.46f}}),
             engine::Color::white(), 3);

  // Hands, neck and head in skin colour, which the highlight leaves alone.
  auto skinMesh = std::make_shared<engine::Mesh>();
  appendEllipse(*skinMesh, {-0.37f, 0.86f}, 0.07f, 0.07f, 12);
  appendEllipse(*skinMesh, {0.37f, 0.86f}, 0.07f, 0.07f, 12);
  appendBar(*skinMesh, {0, 1.44f}, {0, 1.56f}, 0.1f);  // neck
  // The object is called "Hands", but its mesh holds the neck as well, since both have the same
  // colour and order.
  engine::SceneObject& hands = part(b, figure, "Hands");
  auto& handsRenderer = hands.addComponent<engine::MeshRenderer>();
  handsRenderer.mesh = skinMesh;
  handsRenderer.sharedMaterial = std::make_shared<engine::Material>();
  handsRenderer.sharedMaterial->color = kSkin;
  handsRenderer.sortingOrder = 4;

  engine::SceneObject& head = part(b, figure, "Head");
  head.transform().setLocalPosition({0, 1.73f, 0});
  // The round sprite is scaled a little more in height than in width, which makes the head
  // slightly oval.
  head.transform().setLocalScale({0.4f, 0.42f, 1});
  auto& headSprite = head.addComponent<engine::SpriteRenderer>();
  headSprite.sprite = discSprite(-1.0f);
  headSprite.color = kSkin;
  headSprite.sharedMaterial = std::make_shared<engine::Material>();
  headSprite.sortingOrder = 5;
  auto eyes = std::make_shared<engine::Mesh>();
  // The eyes are a sibling of the head and use figure coordinates, so moving the head means moving
  // the eyes and the cap as well.
  appendEllipse(*eyes, {-0.065f, 1.71f}, 0.025f, 0.03f, 8);
  appendEllipse(*eyes, {0.065f, 1.71f}, 0.025f, 0.03f, 8);
  auto& eyesRenderer = part(b, figure, "Eyes").addComponent<engine::MeshRenderer>();
  eyesRenderer.mesh = eyes;
  eyesRenderer.sharedMaterial = std::make_shared<engine::Material>();
  eyesRenderer.sharedMaterial->color = {0.2f, 0.16f, 0.14f, 1};
  // The eyes are above the cap (6) and the head (5), so neither can cover them.
  eyesRenderer.sortingOrder = 7;

  // A cap over the top of the head, in a darker shade of the survivor's colour.
  engine::SceneObject& cap = part(b, figure, "Cap");
  cap.transform().setLocalPosition({0, 1.78f, 0});
  cap.transform().setLocalScale({0.44f, 0.4f, 1});
  auto& capSprite = cap.addComponent<engine::SpriteRenderer>();
  capSprite.sprite = discSprite(0.05f);
  capSprite.sharedMaterial = std::make_shared<engine::Material>();
  capSprite.sortingOrder = 6;
  auto& capColour = cap.addComponent<T::CharacterMainColorSetter_Sprite>();
  capColour.SourceName = kOwnCharacter;
  capColour.multiplyColor = {0.65f, 0.65f, 0.65f, 1};
  addHighlight(cap);
  return figure;
}

namespace {
// Compares a child's name before going below it, so the first match in depth-first order wins. The
// object passed in is not compared itself.
engine::SceneObject* findBelow(const engine::Transform& t) {
  for (int i = 0; i < t.childCount(); ++i) {
    engine::SceneObject& child = t.child(i).sceneObject();
    if (child.name() == kSurvivorFigureTemplate) return &child;
    if (engine::SceneObject* found = findBelow(child.transform())) return found;
  }
  return nullptr;
}
}  // namespace

// The walk goes through the transforms and pays no attention to the active state, which is why it
// also reaches an inactive template. The result is null when no object below a root has the name.
engine::SceneObject* findSurvivorFigureTemplate(const engine::Scene& scene) {
  // Templates sit inactive a few levels down; a depth-first search over every child finds it.
  for (engine::SceneObject* root : scene.rootObjects())
    if (engine::SceneObject* found = findBelow(root->transform())) return found;
  return nullptr;
}

void addSurvivorFigureView(engine::SceneBuilder& b, engine::SceneObject& entry, engine::Vec2 pos, engine::Vec2 size) {
  // Far from the level; the canvas scale stops at the rig.
  engine::SceneObject& rig = b.create("FigureRig", &entry.transform());
  rig.setLayer(kFiguresLayer);
  rig.addComponent<SurvivorFigureRig>();
  auto& figure = b.create("Figure", &rig.transform()).addComponent<T::CharacterPrefabInstantiator>();
  figure.prefabType = T::CharacterPrefabInstantiator::PrefabType::Sequence;
  figure.characterBindingName = kOwnCharacter;
  figure.sceneObject().setLayer(kFiguresLayer);

  engine::SceneObject& eye = b.create("FigureCamera", &rig.transform());
  eye.setLayer(kFiguresLayer);
  // The camera stands 10 in front of the figure's plane, between its near plane at 0.3 and its far
  // plane at 50.
  eye.transform().setLocalPosition({0, kFigureViewCentreY, -10});
  auto& camera = eye.addComponent<engine::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = kFigureViewHalfHeight;
  camera.nearClipPlane = 0.3f;
  camera.farClipPlane = 50.0f;
  camera.depth = -50;
  camera.cullingMask = engine::LayerMask{1u << kFiguresLayer};
  // A transparent background leaves the entry visible around the figure.
  camera.backgroundColor = engine::Color::clear();
  // The size is multiplied by 100 before it is cut to whole numbers, which keeps two decimals of
  // the ratio: 90.5 by 120 becomes 9050 by 12000.
  auto& handler = eye.addComponent<T::CharacterRenderTextureHandler>();
  // The image's shape, so the figure keeps its proportions at any screen height.
  handler.referenceRenderScale = {static_cast<int>(size.x * 100), static_cast<int>(size.y * 100)};

  engine::SceneObject& shown = b.create("FigureImage", &entry.transform());
  place(shown, pos, size);
  auto& raw = shown.addComponent<engine::ui::RawImage>();
  // The picture takes no pointer events, so it does not block clicks meant for the entry.
  raw.pointerTarget = false;
  // The image reads from the handler made above for this same entry, so each entry shows its own
  // figure.
  shown.addComponent<T::RenderTextureRawImage>().sourceBinding = &handler;
}

void registerSurvivorFigureTypes(engine::TypeRegistry& types) { types.add<SurvivorFigureRig>(); }

}  // namespace app
