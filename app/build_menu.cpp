/*
 * Paints small material pictures pixel by pixel and puts together the menu that shows them.
 * buildBuildMenu makes one inactive entry template and gives it to a list creator, which places
 * the shown entries under the "Entries" column. Entries and the cycler share one selection: the
 * entries' widgets look it up by the name in kSelectedMaterialBinding, while the cycler gets a
 * reference to it. On its action the cycler looks for the entry that holds the selected config and
 * clicks its successor, so the keyboard and the mouse change the selection along the same path.
 */
#include "app/build_menu.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/scene_ui.h"
#include "audio/setup/game_audio_services.h"
#include "engine/actions/action_input.h"
#include "engine/actions/player.h"
#include "engine/core/type_registry.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "framework/ui/binders/ui_binders.h"
#include "framework/ui/visibility/state_visibility.h"
#include "vidade/catalog/construction_element_widgets.h"

namespace app {

namespace V = Vt::VavaveReriRIZ;

namespace {

constexpr const char* kIngameBuildMode = "Ingame:BuildMode";
// The drawing functions below use fixed rows that fit a height of 36, such as 6 to 29 for the
// girder, so a change of height means changing those rows too. The widths follow kIconWidth.
constexpr int kIconWidth = 48, kIconHeight = 36;

// Scales each channel by shade, clamps it to 0..1 and rounds it to a byte: 0.66 at shade 0.6 gives
// 0.396 * 255 = 100.98, so 101. Alpha is always 255, so a painted pixel covers the clear
// background fully.
engine::Color32 rgb(float r, float g, float b, float shade = 1.0f) {
  auto c = [shade](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v * shade, 0.0f, 1.0f) * 255)); };
  return {c(r), c(g), c(b), 255};
}

// Rows run top first; (x, y) here is from the top left.
void plank(engine::Texture2D& t, std::array<float, 3> c) {
  // Rows 10 to 25 and columns 2 to 45 are painted; the rest keeps the clear colour the texture was
  // made with.
  for (int y = 10; y < 26; ++y)
    for (int x = 2; x < kIconWidth - 2; ++x) {
      // Grain: slow waves along the plank, darker at the edges.
      const float wave = std::sin(static_cast<float>(x) * 0.35f + static_cast<float>(y) * 1.7f);
      // The sine swings between -1 and 1, so the grain runs from 0.8 to 1.0 and stays lighter than
      // the edges and the dashes below, which overwrite it.
      float shade = 0.9f + 0.1f * wave;
      if (y == 10 || y == 25) shade = 0.6f;
      // Two dashed lines along the plank: in each run of nine columns six are dark and three keep
      // the grain.
      if ((y == 14 || y == 21) && x % 9 < 6) shade = 0.7f;
      t.setPixel(x, y, rgb(c[0], c[1], c[2], shade));
    }
  // Four dark dots at columns 6 and 41, each four pixels in from the plank's end. They come after
  // the plank, which would otherwise paint over them.
  for (int x : {6, kIconWidth - 7})
    for (int y : {13, 22}) t.setPixel(x, y, rgb(0.2f, 0.2f, 0.22f));
}

void girder(engine::Texture2D& t, std::array<float, 3> c) {
  for (int x = 2; x < kIconWidth - 2; ++x) {
    // Two flanges of three rows each; their outermost rows, 6 and 29, are darker.
    for (int y : {6, 7, 8, 27, 28, 29}) t.setPixel(x, y, rgb(c[0], c[1], c[2], y == 6 || y == 29 ? 0.7f : 1.0f));
    // A truss web between the flanges: diagonals every 11 pixels.
    for (int y = 9; y < 27; ++y) {
      // u counts 0 to 21 within one zigzag and d counts 0 to 17 down the web. The diagonal goes
      // down for eleven columns and back up for eleven: u = 5 gives row 8 and u = 17 also gives
      // row 8 (integer division).
      const int u = (x - 2) % 22, d = y - 9;
      const int along = u < 11 ? u * 18 / 11 : (22 - u) * 18 / 11;
      // A tolerance of one row makes the diagonal up to three pixels thick. u == 0 adds an upright
      // at columns 2 and 24.
      if (std::abs(along - d) <= 1 || u == 0) t.setPixel(x, y, rgb(c[0], c[1], c[2], 0.85f));
    }
  }
  // Light dots every eight columns from 5 to 45, on the middle row of each flange.
  for (int x = 5; x < kIconWidth - 2; x += 8) {
    t.setPixel(x, 7, rgb(0.95f, 0.95f, 0.97f));
    t.setPixel(x, 28, rgb(0.95f, 0.95f, 0.97f));
  }
}

void rope(engine::Texture2D& t, std::array<float, 3> c) {
  // Two strands twisted round a line from the lower left to the upper right.
  for (int x = 2; x < kIconWidth - 2; ++x) {
    // Rows count downwards, so a falling value climbs: the centre is at row 30 for column 2 and
    // near row 6.5 for column 45.
    const float centre = 30.0f - static_cast<float>(x - 2) * 24.0f / (kIconWidth - 4);
    for (int strand = 0; strand < 2; ++strand) {
      // The strands are half a turn apart, so one is above the centre line where the other is
      // below. Where they cross, the darker second strand is painted over the first.
      const float y = centre + 2.0f * std::sin(static_cast<float>(x) * 0.8f + strand * 3.14159f);
      const int yi = static_cast<int>(std::lround(y));
      for (int dy = -1; dy <= 1; ++dy)
        if (yi + dy >= 0 && yi + dy < kIconHeight)
          t.setPixel(x, yi + dy, rgb(c[0], c[1], c[2], strand == 0 ? 1.0f : 0.7f));
    }
  }
  // The end fittings.
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy) {
      // Two squares of five by five pixels, painted last so that they cover the ends of the
      // strands.
      t.setPixel(4 + dx, 29 + dy, rgb(0.35f, 0.35f, 0.38f));
      t.setPixel(kIconWidth - 5 + dx, 6 + dy, rgb(0.35f, 0.35f, 0.38f));
    }
}

// A missing binding and one without data both give null, so callers need a single check.
V::ConstructionElementConfig* boundConfig(Vt::Essentials::IBindingOf<V::ConstructionElementConfig*>* b) {
  return b && b->isBound() ? b->data() : nullptr;
}

}  // namespace

// The cable test comes first, so a cable's colour tints the rope and does not turn it into a
// girder. For the other kinds the presence of a colour decides between girder and plank.
std::shared_ptr<engine::Sprite> buildMenuIcon(LinkMaterialKind kind, const std::optional<std::array<float, 3>>& color) {
  auto tex = std::make_shared<engine::Texture2D>(kIconWidth, kIconHeight, engine::Color32{0, 0, 0, 0});
  if (kind == LinkMaterialKind::Cable)
    rope(*tex, color.value_or(std::array<float, 3>{0.22f, 0.22f, 0.25f}));
  else if (color)
    girder(*tex, *color);
  else
    plank(*tex, {0.66f, 0.45f, 0.25f});
  return engine::Sprite::create(tex, engine::Rect(0, 0, kIconWidth, kIconHeight));
}

std::string materialNameKey(const std::string& name) {
  std::string key = "LC_MATERIAL_";
  // The loop variable is unsigned because the character functions are undefined for negative
  // values. Each other character becomes its own underscore: "Steel rope 2" gives
  // "LC_MATERIAL_STEEL_ROPE_2".
  for (unsigned char ch : name) key += std::isalnum(ch) ? static_cast<char>(std::toupper(ch)) : '_';
  return key;
}

std::string BuildMenuPriceText::getText() {
  const V::ConstructionElementConfig* config = boundConfig(Source);
  if (!config) return {};
  std::string text = Vt::Essentials::Localizer::text(key);
  // A table without the key answers blank or an error text: the bare price then.
  if (text.empty() || text.rfind(std::string(Vt::Essentials::Localizer::errorPrefix) + ":", 0) == 0) text = "{0}";
  const std::string price = std::to_string(config->costs);
  // Replaces each "{0}", which is three characters long, and searches on behind the inserted
  // price, so inserted text is not scanned again. With the price "250", "{0} per metre" becomes
  // "250 per metre".
  for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + price.size()))
    text.replace(at, 3, price);
  return text;
}

void BuildMenuCycler::cycle() {
  V::ConstructionElementListCreator* l = list.get();
  V::ConstructionElementConfigRootBinding* s = selected.get();
  if (!l || !s) return;
  const auto& entries = l->instances();
  if (entries.empty()) return;
  // Stays 0 when no entry holds the selected config, so the first entry is chosen then. With three
  // entries and the last one selected, (2 + 1) % 3 wraps to 0 as well.
  std::size_t next = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const engine::ui::Selectable* e = entries[k].get();
    const auto* own = e ? e->sceneObject().getComponent<V::ConstructionElementConfigRootBinding>() : nullptr;
    if (own && own->storedData() == s->storedData()) next = (k + 1) % entries.size();
  }
  // An entry that is gone, or has no select component, leaves the selection as it is.
  if (engine::ui::Selectable* e = entries[next].get())
    if (auto* select = e->sceneObject().getComponent<V::SelectConstructionElementConfig>()) select->click();
}

// The first entry's state stands for the whole menu. The menu object's visibility switches its
// children, so this component's own object says nothing about whether the entries can be seen.
void BuildMenuCycler::onFrame() {
  const V::ConstructionElementListCreator* l = list.get();
  // Only while the menu shows, that is while building.
  if (!l || l->instances().empty() || !l->instances().front() ||
      !l->instances().front()->sceneObject().activeInHierarchy())
    return;
  for (engine::actions::Player* p : engine::actions::ActionInput::current().players())
    if (p && p->getButtonDown("CycleMaterial")) {
      // One step a frame at most: the return keeps a second player's press in the same frame from
      // skipping an entry.
      cycle();
      return;
    }
}

void registerBuildMenuTypes(engine::TypeRegistry& types) {
  types.add<BuildMenuPriceText>();
  types.add<BuildMenuCycler>();
}

// Needs f.canvas to be set. `selected` must be the binding injected under
// kSelectedMaterialBinding; otherwise the entries would select into one binding and the cycler
// would compare with another.
void buildBuildMenu(engine::SceneBuilder& b, const SceneFrame& f, V::ConstructionElementConfigRootBinding& selected) {
  const engine::Vec2 entrySize{kBuildMenuEntryWidth, kBuildMenuEntryHeight};
  // Shown while building; the entries hang from the left edge's middle, top down.
  auto& menu = b.create("BuildMenu", &f.canvas->transform());
  engine::RectTransform& menuRect = menu.addRectTransform();
  menuRect.setAnchorMin({0, 0});
  menuRect.setAnchorMax({1, 1});
  menuRect.setSizeDelta({0, 0});
  menu.addComponent<Vt::Essentials::StateVisibility>().visibilityCondition = kIngameBuildMode;
  auto& entries = b.create("Entries", &menu.transform());
  engine::RectTransform& rt = entries.addRectTransform();
  // Anchored to the middle of the left edge with the pivot at the top left, so kBuildMenuTop = -40
  // puts the column's top 40 pixels below the middle. The height is 4 * (46 + 4) = 200.
  rt.setAnchorMin({0, 0.5f});
  rt.setAnchorMax({0, 0.5f});
  rt.setPivot({0, 1});
  rt.setAnchoredPosition({kBuildMenuLeft, kBuildMenuTop});
  rt.setSizeDelta({kBuildMenuEntryWidth, 4 * (kBuildMenuEntryHeight + kBuildMenuSpacing)});
  auto& column = entries.addComponent<engine::ui::ColumnLayout>();
  column.spacing = kBuildMenuSpacing;
  column.childAlignment = engine::TextAnchor::UpperLeft;

  // The entry template, kept apart from the shown entries.
  auto& templates = b.create("BuildMenuTemplates", &f.canvas->transform());
  // The parent is switched off, not the entry, so the template stays hidden while the entry's own
  // active flag is untouched for its copies.
  templates.setActive(false);
  auto& entry = b.create("MaterialEntry", &templates.transform());
  place(entry, {0, 0}, entrySize);
  auto& face = entry.addComponent<engine::ui::Image>();
  face.color = kButtonQuiet;
  entry.addComponent<engine::ui::Button>().targetGraphic = &face;
  Vt::GameSDK::Audio::addButtonSound(entry);
  // Holds the entry's own config; cycle() compares it with the selected one.
  entry.addComponent<V::ConstructionElementConfigRootBinding>();
  entry.addComponent<V::SelectConstructionElementConfig>().Source2Name = kSelectedMaterialBinding;

  // The mark of the selected entry: a frame in the button colour behind the picture and a bar.
  auto& mark = b.create("Selected", &entry.transform());
  place(mark, {0, 0}, entrySize);
  // Sits on the parent of the face and the bar, because the visibility acts on children.
  mark.addComponent<V::ConstructionElementSelectedVisibility>().Source2Name = kSelectedMaterialBinding;
  auto& markFace = b.create("Face", &mark.transform());
  place(markFace, {0, 0}, entrySize);
  auto& markImage = markFace.addComponent<engine::ui::Image>();
  markImage.color = kButton;
  // Lets the pointer through to the entry's button, as do the bar and the icon.
  markImage.pointerTarget = false;
  auto& bar = b.create("Bar", &mark.transform());
  // Positions count from the entry's middle: -100 + 3 = -97 with a width of 6 covers -100 to -94,
  // flush with the left edge.
  place(bar, {-kBuildMenuEntryWidth * 0.5f + 3, 0}, {6, kBuildMenuEntryHeight});
  auto& barImage = bar.addComponent<engine::ui::Image>();
  barImage.color = kInk;
  barImage.pointerTarget = false;

  auto& icon = b.create("Icon", &entry.transform());
  place(icon, {-kBuildMenuEntryWidth * 0.5f + 42, 0}, {kIconWidth, kIconHeight});
  auto& iconImage = icon.addComponent<engine::ui::Image>();
  iconImage.pointerTarget = false;
  iconImage.preserveAspect = true;
  auto& iconOf = icon.addComponent<ConstructionElementConfigToSpriteBinding>();
  // The same name has to stand in the binder below, which takes its sprite by it. Until one is
  // bound, the image has alpha 0 and no blank box shows.
  iconOf.setInjectName("MaterialIcon");
  auto& binder = icon.addComponent<Vt::Essentials::SpriteToUIImageBinder>();
  binder.spriteBindingName = "MaterialIcon";
  binder.notBoundColor = engine::Color{1, 1, 1, 0};

  // Centre of the text area: -100 + 74 + 61 = 35. With a width of 122 the text runs from -26 to
  // 96, eight pixels right of the icon, which ends at -34.
  const float textX = -kBuildMenuEntryWidth * 0.5f + 74 + (kBuildMenuEntryWidth - 78) * 0.5f;
  auto& name = label(b, entry, "Name", "", {textX, 9}, {kBuildMenuEntryWidth - 78, 24}, 18);
  name.alignment = engine::TextAnchor::MiddleLeft;
  name.sceneObject().addComponent<V::ConstructionElementDisplayNameText>();
  auto& price = label(b, entry, "Price", "", {textX, -12}, {kBuildMenuEntryWidth - 78, 18}, 13);
  price.alignment = engine::TextAnchor::MiddleLeft;
  price.sceneObject().addComponent<BuildMenuPriceText>();

  auto& list = menu.addComponent<V::ConstructionElementListCreator>();
  list.prefab = &entry;
  list._instantiationParent = &entries.transform();
  auto& cycler = menu.addComponent<BuildMenuCycler>();
  cycler.list = &list;
  cycler.selected = &selected;
}

}  // namespace app
