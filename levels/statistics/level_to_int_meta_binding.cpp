/*
 * Turns one metadata entry of a level's scene into an integer for a binding. getData asks the
 * cache for the header by scene file name; the callback parks an answer that comes during the call
 * and triggers a new evaluation for one that comes later, and the value is then looked up by
 * metaKey.
 */
#include "levels/statistics/level_to_int_meta_binding.h"

#include <algorithm>
#include <cctype>

#include "levels/statistics/level_badges.h"
#include "scenes/loading/vt_scene_meta_data_cache.h"

namespace Vt::GameSDK::Levels {

void LevelToIntMetaBinding::reflect(engine::TypeBuilder<LevelToIntMetaBinding>& t) {
  t.field("metaKey", &LevelToIntMetaBinding::metaKey);
}

int LevelToIntMetaBinding::getData(Level* const& level) {
  meta_.reset();
  if (std::all_of(metaKey.begin(), metaKey.end(), [](unsigned char c) { return std::isspace(c) != 0; })) return -1;
  if (!level) return -1;
  auto life = liveness();
  // Tells the callback that getData is still on the stack, where updating the binding would
  // re-enter the evaluation.
  evaluating_ = true;
  arrivedDuringEvaluation_.reset();
  meta_ = Serializer::VtSceneMetaDataCache::getMetaData(
      level->sceneFileName(), [this, life](const std::string& sceneName, const std::optional<Serializer::MetaData>& list) {
        if (!life->alive || !source || !source->isBound()) return;
        Level* now = source->data();
        if (!now || now->sceneFileName() != sceneName) return;  // a header of another level
        // A source that answers at once calls back inside this evaluation: use it here.
        if (evaluating_) {
          arrivedDuringEvaluation_ = list;
          return;
        }
        updateBindingImmediate();
      });
  evaluating_ = false;
  if (!meta_) meta_ = std::move(arrivedDuringEvaluation_);
  if (!meta_) return -1;
  return LevelBadges::intValue(meta_, metaKey).value_or(-1);
}

}  // namespace Vt::GameSDK::Levels
