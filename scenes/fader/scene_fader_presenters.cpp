/*
 * Shows the fader's normalized value as canvas opacity and as a layer state, and passes a button
 * click on to the fader as a scene load. Both presenters request their services while waking and
 * do their work in onServiceChanged, which skips the update while a needed service is absent.
 */
#include "scenes/fader/scene_fader_presenters.h"

#include "engine/core/scene_object.h"

namespace Vt::GameSDK {

void SceneFaderAlphaSetter::setFadeValue(float value) {
  if (cGroup) cGroup->alpha = value;
}

engine::Routine SceneFaderAlphaSetter::awakeEx() {
  // Fetched before the wait, so a service change reported during it already finds the group.
  cGroup = getComponent<engine::ui::CanvasGroup>();
  return yieldAll(WaitAll{Essentials::InitializationBehaviour<>::awakeEx(), getService(sceneFader)});
}

void SceneFaderAlphaSetter::onServiceChanged() {
  Essentials::InitializationBehaviour<>::onServiceChanged();
  if (sceneFader) setFadeValue(sceneFader->fadeValueNormalized());
}

engine::Routine SceneFaderLayerSetter::awakeEx() {
  return yieldAll(WaitAll{Essentials::InitializationBehaviour<>::awakeEx(), getService(sceneFader),
                          getService(stateManager, {}, false, true, false)});
}

void SceneFaderLayerSetter::onServiceChanged() {
  Essentials::InitializationBehaviour<>::onServiceChanged();
  if (!stateManager || !sceneFader) return;
  // Even 0.01 counts as fading; the state is left at zero.
  stateManager->set(kLayer, sceneFader->fadeValueNormalized() > 0.0f ? kFading : "", false);
}

void SceneFader_LoadSceneButton::onClicked() {
  if (SceneFader* f = Source.get()) f->loadScene(sceneName, async);
}

}  // namespace Vt::GameSDK
