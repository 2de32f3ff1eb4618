/*
 * Draws the controller glyphs in code and arranges them in one table per platform. Every picture
 * is a shade function that maps a position to a colour, which draw samples over a square texture,
 * with onText deciding which points belong to a label. The table entries hold functions instead of
 * finished sprites, and the sprite manager calls one when its glyph is first needed. Those
 * functions therefore outlive the calls that built them and must own, by copy, what they use.
 */
#include "input/glyphs/controller_glyph_pictures.h"

#include <array>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/render/texture_2d.h"

namespace Vt::GameSDK::PlayerInput::Remap {

namespace {

using Id = ControllerButtonSpriteManager::ElementIdentifiers;
using Painter = std::function<bool(float x, float y)>;  // x, y in -1..1, y up

// Side of the texture in pixels. Shapes are given in -1..1 units, so this changes their sharpness
// and not their proportions; one pixel covers about 0.042 units.
constexpr int kSize = 48;

// 5 x 7 letters, rows top first, bit 4 the left column.
struct Letter {
  char c;
  std::array<unsigned char, 7> rows;
};
// A character without an entry is left blank but still takes up its width, so a new label needs
// its characters added here.
constexpr Letter kLetters[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}}, {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}}, {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
};

// Whether (x, y) lies on `text`, drawn centred with letters of `height` (in -1..1 units).
bool onText(std::string_view text, float x, float y, float height) {
  const float cell = height / 7.0f;
  // A letter takes five columns and a gap of one, without the gap after the last: two letters are
  // 11 cells wide, or about 1.26 units at height 0.8.
  const float width = static_cast<float>(text.size()) * 6.0f * cell - cell;
  const float left = -width / 2, top = height / 2;
  // The floor matters left of the text: a plain cast would turn -0.5 into 0 and count the point as
  // the first column.
  const int col = static_cast<int>(std::floor((x - left) / cell));
  const int row = static_cast<int>(std::floor((top - y) / cell));
  if (col < 0 || row < 0 || row >= 7) return false;
  const std::size_t index = static_cast<std::size_t>(col / 6);
  const int inLetter = col % 6;
  // The sixth column of each group is the gap: column 5 is empty, while column 8 is the third
  // column of the second letter.
  if (index >= text.size() || inLetter >= 5) return false;
  // Column 0 is read with a shift of 4 and column 4 with a shift of 0, following the letters' bit
  // order.
  for (const Letter& l : kLetters)
    if (l.c == text[index]) return (l.rows[static_cast<std::size_t>(row)] >> (4 - inLetter)) & 1;
  return false;
}

std::shared_ptr<engine::Sprite> draw(const std::function<engine::Color32(float, float)>& shade) {
  auto tex = std::make_shared<engine::Texture2D>(kSize, kSize, engine::Color32{0, 0, 0, 0});
  for (int py = 0; py < kSize; ++py)
    for (int px = 0; px < kSize; ++px) {
      // Samples the centre of the pixel, so the picture is symmetric: pixel 0 gives -0.979 and
      // pixel 47 gives 0.979.
      const float x = (static_cast<float>(px) + 0.5f) / kSize * 2.0f - 1.0f;
      // Flipped because pixel rows count up while the shapes have y pointing up: row 0 gives
      // 0.979.
      const float y = 1.0f - (static_cast<float>(py) + 0.5f) / kSize * 2.0f;
      tex->setPixel(px, py, shade(x, y));
    }
  return engine::Sprite::create(tex, engine::Rect(0, 0, static_cast<float>(kSize), static_cast<float>(kSize)));
}

constexpr engine::Color32 kClear{0, 0, 0, 0};
constexpr engine::Color32 kWhite{255, 255, 255, 255};
constexpr engine::Color32 kDark{34, 36, 44, 255};

std::shared_ptr<engine::Sprite> faceButton(std::string_view letter, engine::Color32 body) {
  // Captures the string view and not its characters, which is enough because draw is done with the
  // function before it returns.
  return draw([=](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    // The tests run from the outside in: clear beyond 0.95, a dark rim down to 0.82, then the
    // letter over the body colour.
    if (r > 0.95f) return kClear;
    if (r > 0.82f) return kDark;
    return onText(letter, x, y, 1.0f) ? kWhite : body;
  });
}

// The height is measured from the centre, so 0.5 covers -0.5 to 0.5.
std::shared_ptr<engine::Sprite> bar(std::string_view label, float height) {
  return draw([=](float x, float y) {
    if (std::fabs(x) > 0.95f || std::fabs(y) > height) return kClear;
    // The rim is 0.1 thick on each side. In a bar of height 0.5 it starts at 0.4, just where a
    // label 0.8 high ends.
    if (std::fabs(x) > 0.85f || std::fabs(y) > height - 0.1f) return kDark;
    return onText(label, x, y, 0.8f) ? kWhite : engine::Color32{90, 94, 108, 255};
  });
}

// Axis 0 lights a horizontal bar and 1 a vertical one; -1 lights none, as for a press, which
// colours the rim instead.
std::shared_ptr<engine::Sprite> stick(std::string_view label, bool pressed, int axis) {
  return draw([=](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    if (r > 0.95f) return kClear;
    if (r > 0.82f) return pressed ? engine::Color32{240, 200, 60, 255} : kDark;
    // A move along an axis shows as a lit bar through the stick.
    const bool lit = (axis == 0 && std::fabs(y) < 0.12f) || (axis == 1 && std::fabs(x) < 0.12f);
    // Tested before the bar, so the label stays readable where the two cross.
    if (onText(label, x, y, 0.9f)) return kWhite;
    return lit ? engine::Color32{240, 200, 60, 255} : engine::Color32{90, 94, 108, 255};
  });
}

std::shared_ptr<engine::Sprite> pad(int arm) {  // 0 up, 1 right, 2 down, 3 left
  return draw([=](float x, float y) {
    const bool vertical = std::fabs(x) < 0.3f && std::fabs(y) < 0.92f;
    const bool horizontal = std::fabs(y) < 0.3f && std::fabs(x) < 0.92f;
    if (!vertical && !horizontal) return kClear;
    // Points in both arms get no rim, so the cross has no lines through its centre: (0.25, 0.6) is
    // rim, (0.25, 0.1) is not.
    const bool edge = (vertical && std::fabs(x) > 0.22f && !horizontal) || (horizontal && std::fabs(y) > 0.22f && !vertical);
    if (edge) return kDark;
    // The limit of 0.35 lies beyond the other arm's half width of 0.3, so the highlight stays
    // within one arm and off the centre.
    const bool lit = (arm == 0 && y > 0.35f) || (arm == 1 && x > 0.35f) || (arm == 2 && y < -0.35f) || (arm == 3 && x < -0.35f);
    return lit ? engine::Color32{240, 200, 60, 255} : engine::Color32{90, 94, 108, 255};
  });
}

// The element's picture is drawn when the game first shows it.
ControllerButtonSpriteManager::PlatformElements element(Id id, std::function<std::shared_ptr<engine::Sprite>()> draw) {
  ControllerButtonSpriteManager::PlatformElements e;
  e.identifier = id;
  // The sprite stays null, which together with a set draw function is what makes GetSprite draw
  // it.
  e.spriteAndMaterial.draw = std::move(draw);
  return e;
}

// The texts are plain pointers that are read when a glyph is finally drawn, so they must point to
// strings that live as long as the program, such as literals.
struct Labels {
  const char* bottom1;
  engine::Color32 bottom1Color;
  const char* bottom2;
  engine::Color32 bottom2Color;
  const char* top1;
  engine::Color32 top1Color;
  const char* top2;
  engine::Color32 top2Color;
  const char* shoulderL;
  const char* shoulderR;
  const char* triggerL;
  const char* triggerR;
  const char* back;
  const char* start;
};

// Covers every element that templateElement can return. The third buttons of the two action rows
// are left out, as it returns neither.
std::vector<ControllerButtonSpriteManager::PlatformElements> table(const Labels& l) {
  std::vector<ControllerButtonSpriteManager::PlatformElements> out;
  out.push_back(element(Id::Left_Stick_X, [=] { return stick("L", false, 0); }));
  out.push_back(element(Id::Left_Stick_Y, [=] { return stick("L", false, 1); }));
  out.push_back(element(Id::Right_Stick_X, [=] { return stick("R", false, 0); }));
  out.push_back(element(Id::Right_Stick_Y, [=] { return stick("R", false, 1); }));
  // Capturing by copy stores the whole Labels object and not the reference, so the function still
  // works after the caller's labels are gone.
  out.push_back(element(Id::Action_Bottom_Row_1, [=] { return faceButton(l.bottom1, l.bottom1Color); }));
  out.push_back(element(Id::Action_Bottom_Row_2, [=] { return faceButton(l.bottom2, l.bottom2Color); }));
  out.push_back(element(Id::Action_Top_Row_1, [=] { return faceButton(l.top1, l.top1Color); }));
  out.push_back(element(Id::Action_Top_Row_2, [=] { return faceButton(l.top2, l.top2Color); }));
  out.push_back(element(Id::Left_Shoulder_1, [=] { return bar(l.shoulderL, 0.5f); }));
  // Triggers get taller bars than the shoulder buttons, 0.8 against 0.5, which tells them apart
  // besides the label.
  out.push_back(element(Id::Left_Shoulder_2, [=] { return bar(l.triggerL, 0.8f); }));
  out.push_back(element(Id::Right_Shoulder_1, [=] { return bar(l.shoulderR, 0.5f); }));
  out.push_back(element(Id::Right_Shoulder_2, [=] { return bar(l.triggerR, 0.8f); }));
  out.push_back(element(Id::Center_1, [=] { return faceButton(l.back, {90, 94, 108, 255}); }));
  out.push_back(element(Id::Center_2, [=] { return faceButton(l.start, {90, 94, 108, 255}); }));
  out.push_back(element(Id::Center_3, [=] { return faceButton("H", {90, 94, 108, 255}); }));
  out.push_back(element(Id::Left_Stick_Press, [=] { return stick("L", true, -1); }));
  out.push_back(element(Id::Right_Stick_Press, [=] { return stick("R", true, -1); }));
  out.push_back(element(Id::D_Pad_Up, [=] { return pad(0); }));
  out.push_back(element(Id::D_Pad_Right, [=] { return pad(1); }));
  out.push_back(element(Id::D_Pad_Down, [=] { return pad(2); }));
  out.push_back(element(Id::D_Pad_Left, [=] { return pad(3); }));
  return out;
}

}  // namespace

std::vector<ControllerButtonSpriteManager::PlatformContainer> drawnControllerGlyphTables() {
  const engine::Color32 green{60, 160, 70, 255}, red{200, 55, 50, 255}, blue{50, 100, 200, 255}, yellow{220, 180, 40, 255};
  // Filled by position, so the values must follow the member order of Labels: four face buttons
  // with their colours, shoulders, triggers, back, start.
  const Labels xbox{"A", green, "B", red, "X", blue, "Y", yellow, "LB", "RB", "LT", "RT", "<", ">"};
  // Nintendo's letters sit on the other positions of the same layout.
  const Labels nintendo{"B", {90, 94, 108, 255}, "A", {90, 94, 108, 255}, "Y", {90, 94, 108, 255}, "X", {90, 94, 108, 255},
                        "L", "R", "ZL", "ZR", "-", "+"};
  std::vector<ControllerButtonSpriteManager::PlatformContainer> out;
  // Built once and copied for each platform below. No sprite exists yet at that point, so each
  // copy draws its own when asked.
  const auto xboxTable = table(xbox);
  // Editor comes first in the result, which makes it the fallback if the sprite manager is given
  // these tables in this order.
  for (engine::Platform p : {engine::Platform::Editor, engine::Platform::Linux, engine::Platform::Windows,
                             engine::Platform::Android}) {
    ControllerButtonSpriteManager::PlatformContainer c;
    c.platform = p;
    c.elements = xboxTable;
    out.push_back(std::move(c));
  }
  // Switch has its own table because its labels and colours differ; the elements and shapes are
  // the same.
  ControllerButtonSpriteManager::PlatformContainer sw;
  sw.platform = engine::Platform::Switch;
  sw.elements = table(nintendo);
  out.push_back(std::move(sw));
  return out;
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
