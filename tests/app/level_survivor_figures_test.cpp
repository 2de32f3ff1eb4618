// The survivors' figures on the island's tactic screen: every list entry's own camera renders its
// survivor's figure, far from the level, into the texture its raw image shows; the selected
// survivor's figure glows, and moving the selection moves the glow and the controller selection.
#include "tests/app/level_tactics_fixture.h"

#include <cstdlib>
#include <set>

#include "app/survivor_figure.h"
#include "app/tactic_screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/widgets/character_prefab_instantiator.h"

namespace {

using namespace tacticslevel;
namespace Remap = Vt::GameSDK::PlayerInput::Remap;

struct Entry {
  const T::Character* character = nullptr;
  engine::ui::RawImage* image = nullptr;
  engine::Camera* camera = nullptr;
  engine::SceneObject* rig = nullptr;
  Remap::RemapSelectable* selectable = nullptr;
};

bool near(engine::Color32 a, engine::Color32 b) {
  auto d = [](int x, int y) { return std::abs(x - y) <= 2; };
  return a.a == 255 && d(a.r, b.r) && d(a.g, b.g) && d(a.b, b.b);
}

engine::Color32 to32(engine::Color c) {
  auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// The survivor's colour as the figure's torso shows it, plain or glowing (colour + half of it).
engine::Color32 torso(const T::Character& c, bool glowing) {
  const engine::Color m = c.mainColor();
  return glowing ? to32({m.r * 1.5f, m.g * 1.5f, m.b * 1.5f, 1}) : to32(m);
}

int count(const engine::Texture2D& t, engine::Color32 colour) {
  int n = 0;
  for (engine::Color32 p : t.pixels()) n += near(p, colour) ? 1 : 0;
  return n;
}

class LevelSurvivorFiguresTest : public LevelTacticsTest {
 protected:
  engine::Vec2 screenSize() const override { return {1280, 720}; }

  std::vector<Entry> entries() const {
    std::vector<Entry> out;
    engine::SceneObject* list = engine::SceneObject::find("Survivors");
    if (list == nullptr) return out;
    for (int i = 0; i < list->transform().childCount(); ++i) {
      engine::SceneObject& o = list->transform().child(i).sceneObject();
      if (!o.activeSelf()) continue;
      Entry e;
      if (auto* b = o.getComponent<T::CharacterRootBinding>(); b && b->isBound()) e.character = b->data();
      if (engine::Transform* t = o.transform().find("FigureImage")) e.image = t->sceneObject().getComponent<engine::ui::RawImage>();
      if (engine::Transform* t = o.transform().find("FigureRig")) e.rig = &t->sceneObject();
      e.selectable = o.getComponent<Remap::RemapSelectable>();
      if (engine::Transform* t = o.transform().find("FigureRig/FigureCamera")) e.camera = t->sceneObject().getComponent<engine::Camera>();
      out.push_back(e);
    }
    return out;
  }
  // What the figure cameras draw now, read back from each entry's texture.
  std::vector<std::shared_ptr<engine::Texture2D>> render(const std::vector<Entry>& list) {
    if (!device) device = engine::RenderDevice::createSoftware(1280, 720);
    engine::renderCameras(*device);
    std::vector<std::shared_ptr<engine::Texture2D>> out;
    for (const Entry& e : list) out.push_back(device->readPixels(*e.image->renderTexture));
    if (const char* dir = std::getenv("LEVEL_TACTICS_SHOTS"))
      for (std::size_t i = 0; i < out.size(); ++i)
        out[i]->savePng((fs::path(dir) / ("figure_" + list[i].character->id() + ".png")).string());
    return out;
  }

  std::unique_ptr<engine::RenderDevice> device;
};

TEST_F(LevelSurvivorFiguresTest, EachEntryShowsItsSurvivorsFigureAndTheSelectedOneGlows) {
  runToTheIsland();
  step(3);
  ASSERT_TRUE(shown("TacticScreen"));
  const std::vector<Entry> list = entries();
  ASSERT_EQ(list.size(), 2u) << "Mira and Tom";
  std::set<const engine::RenderTexture*> textures;
  for (const Entry& e : list) {
    ASSERT_NE(e.character, nullptr);
    ASSERT_NE(e.image, nullptr);
    ASSERT_NE(e.camera, nullptr);
    ASSERT_NE(e.image->renderTexture, nullptr) << e.character->id();
    EXPECT_EQ(e.camera->targetTexture, e.image->renderTexture) << "the entry's own camera draws what it shows";
    EXPECT_EQ(e.image->renderTexture->height(), 720) << "the camera's height";
    textures.insert(e.image->renderTexture.get());
    // Far from the level, where its main camera never looks.
    EXPECT_LT(e.rig->transform().position().x, -9000.0f);
    EXPECT_NEAR(e.rig->transform().lossyScale().x, 1.0f, 1e-4f) << "the canvas scale stops at the rig";
  }
  EXPECT_EQ(textures.size(), 2u) << "a texture of its own per entry";
  EXPECT_NE(list[0].rig->transform().position(), list[1].rig->transform().position());

  const T::Character* first = selectedCharacter();
  ASSERT_NE(first, nullptr);
  auto check = [&](const char* when) {
    const auto pixels = render(list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const T::Character& own = *list[i].character;
      const T::Character& other = *list[1 - i].character;
      const bool glowing = &own == selectedCharacter();
      SCOPED_TRACE(std::string(when) + ": " + own.id() + (glowing ? " (selected)" : ""));
      EXPECT_GT(count(*pixels[i], torso(own, glowing)), 2000) << "the torso in its colour";
      EXPECT_EQ(count(*pixels[i], torso(own, !glowing)), 0) << "and only so";
      EXPECT_EQ(count(*pixels[i], torso(other, false)), 0) << "never the other survivor's figure";
      EXPECT_EQ(count(*pixels[i], torso(other, true)), 0);
      EXPECT_EQ(pixels[i]->pixel(2, 2).a, 0) << "a clear background";
    }
  };
  check("entered");

  // The other survivor selected by a click on its entry: the glow moves with it.
  const int other = list[0].character == first ? 1 : 0;
  pickSurvivor(other);
  ASSERT_EQ(selectedCharacter(), list[static_cast<std::size_t>(other)].character);
  check("selection moved");
  // The controller selection followed: the selected entry's selectable.
  auto* controller = engine::SceneObject::find("Survivors")->getComponent<Remap::RemapSelectableRootBinding>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->isBound());
  EXPECT_EQ(controller->data().get(), list[static_cast<std::size_t>(other)].selectable);

  // Steady frames keep the textures: nothing is made again.
  const std::size_t created = engine::RenderTexturePool::createdCount();
  step(10);
  for (const Entry& e : list) EXPECT_EQ(textures.count(e.image->renderTexture.get()), 1u);
  EXPECT_EQ(engine::RenderTexturePool::createdCount(), created);

  // Outside the tactic state the figures go and their textures return to the pool.
  click({app::kModeButtonX, app::kHudY});
  ASSERT_EQ(ingame(), app::kBuildMode);
  step(3);
  for (const Entry& e : entries()) EXPECT_EQ(e.image ? e.camera->targetTexture : nullptr, nullptr);
  EXPECT_GE(engine::RenderTexturePool::freeCount(), 2u);
  EXPECT_FALSE(log().contains("Could not inject")) << log().dump();
  EXPECT_FALSE(log().contains("no render texture binding"));
}

}  // namespace
