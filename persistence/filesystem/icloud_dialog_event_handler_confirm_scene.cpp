/*
 * Lets the user choose between two conflicting copies by loading a confirm scene additively and
 * waiting for the answer. showDialog() puts the response and both copies into one shared static
 * record, which the static accessors read and useLocalFile() or useCloudFile() answer through. The
 * answer completes the response, and the waiting coroutine then unloads the scene. The record has
 * room for one dialog, so a decision must be made before the next one is shown.
 */
#include "persistence/filesystem/icloud_dialog_event_handler_confirm_scene.h"

#include "core/cheats/cheat_gui_attributes.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/loop/engine.h"

namespace Vt::FileSystem {
namespace {

constexpr const char* kPrefix = "[iCloudDialogEventHandler_ConfirmScene] ";

// The response is dropped once answered, while the copies stay until the next showDialog() or a
// reset.
struct Pending {
  std::shared_ptr<Essentials::Response> cloudResponse;
  std::optional<ContentWithTail> localFile;
  std::optional<ContentWithTail> cloudFile;
};

Pending& pending() {
  static Pending p;
  static engine::StaticResetEntry reset{"iCloudDialogEventHandler_ConfirmScene", [] { p = Pending{}; }};
  return p;
}

void answer(Essentials::CallResult result) {
  Pending& p = pending();
  // Only a response that is still Working takes an answer, so a second call, or one without a
  // dialog, does nothing.
  if (!p.cloudResponse || p.cloudResponse->result() != Essentials::CallResult::Working) return;
  // Taken out of the record before the result is set: a waiter that runs at once may call
  // showDialog() again, and clearing the record afterwards would lose its new response.
  auto response = std::move(p.cloudResponse);
  p.cloudResponse.reset();
  response->setResult(result);
}

}  // namespace

void iCloudDialogEventHandler_ConfirmScene::showDialog(const ContentWithTail& localFile, const ContentWithTail& cloudFile,
                                                       std::shared_ptr<Essentials::Response> response) {
  engine::Log::info(std::string(kPrefix) + "ShowDialog called");
  Pending& p = pending();
  // The record is filled before the scene is loaded, so that objects in it find both copies.
  p.cloudResponse = response;
  p.localFile = localFile;
  p.cloudFile = cloudFile;
  engine::detach(showDialogAsync(std::move(response)), this);
}

engine::Task<void> iCloudDialogEventHandler_ConfirmScene::showDialogAsync(std::shared_ptr<Essentials::Response> response) {
  // Copied so that the scene unloaded after the wait is the one loaded here, even if sceneName
  // changes meanwhile.
  const std::string scene = sceneName;
  engine::Log::info(std::string(kPrefix) + "Loading \"" + scene + "\" additively");
  engine::Engine::instance().scenes().loadScene(scene, engine::LoadMode::Additive);
  engine::Log::info(std::string(kPrefix) + "ShowDialog waiting for decision");
  co_await *response;
  engine::Log::info(std::string(kPrefix) + "End ShowDialog");
  engine::SceneManager& scenes = engine::Engine::instance().scenes();
  // Looked up again after the wait, as the scene may already be gone by then.
  if (engine::Scene loaded = scenes.sceneByName(scene); loaded.isValid()) (void)scenes.unloadSceneAsync(loaded);
}

void iCloudDialogEventHandler_ConfirmScene::useLocalFile() { answer(Essentials::CallResult::Error); }
void iCloudDialogEventHandler_ConfirmScene::useCloudFile() { answer(Essentials::CallResult::Ok); }

bool iCloudDialogEventHandler_ConfirmScene::decisionPending() {
  const Pending& p = pending();
  return p.cloudResponse && p.cloudResponse->result() == Essentials::CallResult::Working;
}

// The pointer leads into the shared record, so it must not be kept across the next showDialog() or
// reset.
const ContentWithTail* iCloudDialogEventHandler_ConfirmScene::localFile() {
  return pending().localFile ? &*pending().localFile : nullptr;
}
const ContentWithTail* iCloudDialogEventHandler_ConfirmScene::cloudFile() {
  return pending().cloudFile ? &*pending().cloudFile : nullptr;
}

// With local ticks 200 and cloud ticks 300, Cloud gives true and Local false. Equal times, or a
// copy without a tail, give false for both.
bool iCloudDialogEventHandler_ConfirmScene::isNewer(CloudCopy copy) {
  const ContentWithTail* local = localFile();
  const ContentWithTail* cloud = cloudFile();
  if (!local || !cloud || !local->tail || !cloud->tail) return false;
  const std::int64_t l = local->tail->timestampTicks;
  const std::int64_t c = cloud->tail->timestampTicks;
  return copy == CloudCopy::Cloud ? l < c : l > c;
}

void iCloudDialogEventHandler_ConfirmScene::TestLoadScene() { engine::detach(testLoadScene(), this); }

engine::Task<void> iCloudDialogEventHandler_ConfirmScene::testLoadScene() {
  // A dialog still waiting is left alone, because showDialog() would replace its response.
  if (decisionPending()) co_return;
  auto response = std::make_shared<Essentials::Response>();
  const std::int64_t now = Tail::nowUtcTicks();
  // An hour is 36,000,000,000 ticks, so the local copy is dated 87,840,000,000 ticks back and the
  // cloud copy 155,520,000,000, which makes the local one newer.
  constexpr double ticksPerHour = 3600.0 * 1e7;
  ContentWithTail local;
  local.tail = Tail{};
  local.tail->contentChecksum = 123;
  local.tail->timestampTicks = now - static_cast<std::int64_t>(2.44 * ticksPerHour);
  ContentWithTail cloud;
  cloud.tail = Tail{};
  cloud.tail->contentChecksum = 456;
  cloud.tail->timestampTicks = now - static_cast<std::int64_t>(4.32 * ticksPerHour);
  showDialog(local, cloud, response);
  co_await *response;
}

void iCloudDialogEventHandler_ConfirmScene::resetStatics() { pending() = Pending{}; }

void iCloudDialogEventHandler_ConfirmScene::reflect(engine::TypeBuilder<iCloudDialogEventHandler_ConfirmScene>& t) {
  t.method("TestLoadScene", &iCloudDialogEventHandler_ConfirmScene::TestLoadScene)
      .attr(Essentials::CheatGui::CheatGuiInvokable());
}

}  // namespace Vt::FileSystem
