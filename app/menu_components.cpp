/*
 * Runs the small pieces of the menu and the level scene: it starts levels, writes texts about a
 * level and draws its shapes as flat boxes. The play button and the header text agree on the level
 * when no scene file is named, since both ask nextLevelToPlay. Both level texts take their wording
 * from levelTitle, which joins the level's number and its translated name. The status text and the
 * map wait for SceneDeserializer's callback, because they read what the level file has put into
 * the scene.
 */
#include "app/menu_components.h"

#include "app/game_scenes.h"
#include "engine/base/log.h"
#include "engine/core/ref.h"
#include "core/localisation/localizer.h"
#include "core/ui_texts/localized_format.h"
#include "levels/manager/levels_manager.h"
#include "persistence/profile/profiles_handler.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "scenes/loading/vt_scene_meta_data_cache.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "scenes/service/scene_deserializer.h"
#include "scenes/templates/level_shapes.h"
#include "vidade/builder/vidade_link_validation.h"

namespace app {

// The text is written on either path, so wording already in the Text component is cleared when
// there is no notice to give. A missing ProfilesHandler counts as no notice.
void SaveHeldBackNotice::onEnable() {
  using Vt::GameSDK::Profiles::ProfilesHandler;
  auto* text = getComponent<engine::ui::Text>();
  if (!text) return;
  ProfilesHandler* profiles = ProfilesHandler::doesSingletonInstanceExist() ? ProfilesHandler::instance() : nullptr;
  text->setText(profiles && profiles->takeHeldBackNotice() ? Vt::Essentials::Localizer::text("LC_SAVE_HELD_BACK") : "");
}

// Gives null without a LevelsManager or with an empty table. The pointer is borrowed; the table's
// entry keeps owning the level.
Vt::GameSDK::Levels::Level* LevelPlayButton::nextLevelToPlay() {
  using Vt::GameSDK::Levels::LevelsManager;
  if (!LevelsManager::doesSingletonInstanceExist()) return nullptr;
  const LevelsManager* levels = LevelsManager::instance();
  const auto& all = levels->levels();
  if (all.empty()) return nullptr;
  // The level after the highest one won; the last level again once all are won.
  const std::int32_t highest = levels->highestSucceededLevel();
  // With ten levels, a highest of 3 gives index 3, the fourth entry; 10 is past the end and gives
  // index 9; a negative value gives index 0. The sign is tested before the cast, which would turn
  // -1 into a huge index and so pick the last level.
  const std::size_t at = highest < 0 ? 0 : static_cast<std::size_t>(highest);
  return all[at < all.size() ? at : all.size() - 1].get();
}

void LevelPlayButton::onClicked() {
  using Vt::GameSDK::Levels::LevelsManager;
  LevelsManager* levels = LevelsManager::instance();
  if (!levels) {
    engine::Log::error("[LevelPlayButton] No LevelsManager; cannot start a level.", this);
    return;
  }
  Vt::GameSDK::Levels::Level* level = nullptr;
  if (!levelSceneFile.empty()) {
    // A named level may lie outside the table; a missing file was logged and starts nothing.
    level = levels->findOrAddLevelOutsideTable(levelSceneFile);
    // Returning here keeps a named level that cannot be found from starting a different one
    // through the fallback below.
    if (!level) return;
  } else {
    level = nextLevelToPlay();
  }
  if (!level && !levels->levels().empty()) level = levels->levels().front().get();
  if (!level) {
    engine::Log::error("[LevelPlayButton] The level table has no level to play.", this);
    return;
  }
  engine::detach(levels->loadNewLevel(*level));
}

namespace {

// "1-3 Stepping Stone" for a level of the table; the file name for one outside it.
std::string levelTitle(const std::string& sceneFile) {
  using Vt::GameSDK::Levels::LevelsManager;
  if (!LevelsManager::doesSingletonInstanceExist()) return sceneFile;
  const LevelsManager* levels = LevelsManager::instance();
  const Vt::GameSDK::Levels::Level* level = levels->findLevel(sceneFile);
  if (!level) return sceneFile;
  const std::string name = Vt::Essentials::Localizer::text(level->levelNameLokaKey());
  // Without a translation the file name follows the number, so the title still tells which level
  // is meant.
  return levels->getLevelNumberPackageFormatted(*level) + " " + (name.empty() ? sceneFile : name);
}

}  // namespace

void LevelMetaText::onEnable() {
  // The chosen name is stored in the field, so a later enable shows the same level even after
  // progress has moved on.
  if (levelSceneFile.empty())
    if (const Vt::GameSDK::Levels::Level* next = LevelPlayButton::nextLevelToPlay()) levelSceneFile = next->sceneFileName();
  engine::Ref<engine::ui::Text> text(sceneObject().getComponent<engine::ui::Text>());
  const std::string title = levelTitle(levelSceneFile);
  // Holds its own copies of the text reference and the title, since the header may arrive after
  // onEnable has returned. The reference is tested again in case the text is gone by then.
  auto show = [text, title](const std::string&, const std::optional<Vt::Serializer::MetaData>& meta) {
    if (!text) return;
    auto badge = Vt::Serializer::VtSceneMetaDataCache::valueOf(meta, "BadgeThreshold");
    using Vt::Essentials::localizedText;
    text->setText(!meta   ? localizedText("LC_MENU_LEVEL_FILE_MISSING", title)
                  : badge ? localizedText("LC_MENU_NEXT_LEVEL_BADGE", title, *badge)
                          : localizedText("LC_MENU_NEXT_LEVEL_INFO", title));
  };
  // Called at once when the header is already known or arrives within the call.
  if (auto meta = Vt::Serializer::VtSceneMetaDataCache::getMetaData(levelSceneFile, show)) show(levelSceneFile, meta);
}

void LevelStatusText::onEnable() {
  engine::Ref<engine::ui::Text> text(sceneObject().getComponent<engine::ui::Text>());
  Vt::GameSDK::SceneDeserializer::callOnSceneDeserialized(
      [text] {
        if (!text) return;
        engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::getDeserializationRootObject();
        if (!root) return;
        // The level's name only: the budget has its own place in the level's top bar.
        const auto& level = Vt::GameSDK::SceneDeserializer_Morn::selectedLevel();
        text->setText(level ? levelTitle(*level) : std::string());
      },
      this);
}

void LevelMapView::onEnable() {
  Vt::GameSDK::SceneDeserializer::callOnSceneDeserialized([this] { rebuild(); }, this);
}

void LevelMapView::rebuild() {
  using Vt::GameSDK::LevelTemplates::LevelArea;
  using Vt::GameSDK::LevelTemplates::LevelBoxShape;
  engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::getDeserializationRootObject();
  if (!root) return;
  shown_ = 0;
  for (LevelBoxShape* shape : root->getComponentsInChildren<LevelBoxShape>(true)) {
    const engine::Vec3 p = shape->sceneObject().transform().position();
    engine::SceneObject& box = engine::SceneObject::create("Shape " + shape->sceneObject().name(), &transform());
    engine::RectTransform& rt = box.addRectTransform();
    // Depth is dropped. At 20 pixels per unit a shape at (3, 2) of size 4 by 1 becomes a box at
    // (60, 40) of 80 by 20.
    rt.setAnchoredPosition({p.x * pixelsPerUnit, p.y * pixelsPerUnit});
    rt.setSizeDelta({shape->size.x * pixelsPerUnit, shape->size.y * pixelsPerUnit});
    auto& img = box.addComponent<engine::ui::Image>();
    img.pointerTarget = false;
    const LevelArea* area = shape->sceneObject().getComponent<LevelArea>();
    const bool noBuild = shape->sceneObject().compareTag(Vt::VavaveReriRIZ::VidadeLinkValidation::kDisallowBuildingTag);
    // The no-build tag wins over an area's kind. A shape without a LevelArea counts as terrain,
    // and an area of a kind other than Death takes the green of a finish.
    img.color = noBuild ? engine::Color{0.85f, 0.92f, 1.00f, 0.45f}
                : !area ? engine::Color{0.45f, 0.36f, 0.27f, 1}
                : area->kind == LevelArea::Kind::Death ? engine::Color{0.80f, 0.30f, 0.25f, 0.8f}
                                                       : engine::Color{0.35f, 0.70f, 0.40f, 0.8f};
    ++shown_;
  }
}

}  // namespace app
