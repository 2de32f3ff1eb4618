#include "persistence/filesystem/cloud_conflict_scene.h"

#include <cstdio>
#include <ctime>

#include "core/cheats/cheat_gui_attributes.h"
#include "persistence/filesystem/folder_cloud_store_poller.h"
#include "core/localisation/localizer.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/lookup/top_down_services_provider.h"
#include "utils/string_helper.h"

namespace Vt::FileSystem {
namespace {

constexpr const char* kPrefix = "[iCloudDialogEventHandler_ConfirmScene] ";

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
  if (!p.cloudResponse || p.cloudResponse->result() != Essentials::CallResult::Working) return;
  auto response = std::move(p.cloudResponse);
  p.cloudResponse.reset();
  response->setResult(result);
}

std::string replaceAll(std::string text, const std::string& token, const std::string& value) {
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

engine::SceneObject& place(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                           engine::Vec2 pos, engine::Vec2 size) {
  engine::SceneObject& o = b.create(name, &parent.transform());
  engine::RectTransform& rt = o.addRectTransform();
  rt.setAnchoredPosition(pos);
  rt.setSizeDelta(size);
  return o;
}

engine::ui::Text& textOn(engine::SceneObject& o, int fontSize) {
  auto& t = o.addComponent<engine::ui::Text>();
  t.fontSize = fontSize;
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.color = engine::Color{0.12f, 0.13f, 0.17f, 1};
  t.pointerTarget = false;
  return t;
}

}  // namespace

// --- the handler ----------------------------------------------------------------------------

void iCloudDialogEventHandler_ConfirmScene::showDialog(const ContentWithTail& localFile, const ContentWithTail& cloudFile,
                                                       std::shared_ptr<Essentials::Response> response) {
  engine::Log::info(std::string(kPrefix) + "ShowDialog called");
  Pending& p = pending();
  p.cloudResponse = response;
  p.localFile = localFile;
  p.cloudFile = cloudFile;
  engine::detach(showDialogAsync(std::move(response)), this);
}

engine::Task<void> iCloudDialogEventHandler_ConfirmScene::showDialogAsync(std::shared_ptr<Essentials::Response> response) {
  const std::string scene = sceneName;
  engine::Log::info(std::string(kPrefix) + "Loading \"" + scene + "\" additively");
  engine::Engine::instance().scenes().loadScene(scene, engine::LoadMode::Additive);
  engine::Log::info(std::string(kPrefix) + "ShowDialog waiting for decision");
  co_await *response;
  engine::Log::info(std::string(kPrefix) + "End ShowDialog");
  engine::SceneManager& scenes = engine::Engine::instance().scenes();
  if (engine::Scene loaded = scenes.sceneByName(scene); loaded.isValid()) (void)scenes.unloadSceneAsync(loaded);
}

void iCloudDialogEventHandler_ConfirmScene::useLocalFile() { answer(Essentials::CallResult::Error); }
void iCloudDialogEventHandler_ConfirmScene::useCloudFile() { answer(Essentials::CallResult::Ok); }

bool iCloudDialogEventHandler_ConfirmScene::decisionPending() {
  const Pending& p = pending();
  return p.cloudResponse && p.cloudResponse->result() == Essentials::CallResult::Working;
}

const ContentWithTail* iCloudDialogEventHandler_ConfirmScene::localFile() {
  return pending().localFile ? &*pending().localFile : nullptr;
}
const ContentWithTail* iCloudDialogEventHandler_ConfirmScene::cloudFile() {
  return pending().cloudFile ? &*pending().cloudFile : nullptr;
}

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
  if (decisionPending()) co_return;
  auto response = std::make_shared<Essentials::Response>();
  const std::int64_t now = Tail::nowUtcTicks();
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

// --- the choice button ----------------------------------------------------------------------

void iCloudDialogEventHandler_SelectFileButton::onEnableEx() {
  VtButton<>::onEnableEx();
  engine::detach(lockForAMoment(), this);
}

engine::Task<void> iCloudDialogEventHandler_SelectFileButton::lockForAMoment() {
  engine::Ref<iCloudDialogEventHandler_SelectFileButton> self(this);
  setInteractable(false);
  co_await engine::delayRealSeconds(lockSeconds);
  if (self) self->setInteractable(true);
}

void iCloudDialogEventHandler_SelectFileButton::setInteractable(bool interactable) {
  if (!interactabilityHandler) {
    interactabilityHandler = getComponent<Essentials::InteractabilityHandler>();
    if (!interactabilityHandler) interactabilityHandler = &sceneObject().addComponent<Essentials::InteractabilityHandler>();
  }
  interactabilityHandler->setInteractable(this, interactable);
}

void iCloudDialogEventHandler_SelectFileButton::onClicked() {
  if (contentType == CloudCopy::Cloud)
    iCloudDialogEventHandler_ConfirmScene::useCloudFile();
  else
    iCloudDialogEventHandler_ConfirmScene::useLocalFile();
}

// --- the copy text --------------------------------------------------------------------------

std::string iCloud_ContentWithTailText::localTimeText(std::int64_t utcTicks) {
  const std::time_t t = static_cast<std::time_t>((utcTicks - Tail::kUnixEpochTicks) / 10'000'000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
  return buf;
}

std::string iCloud_ContentWithTailText::getText() {
  const ContentWithTail* copy = contentType == CloudCopy::Cloud ? iCloudDialogEventHandler_ConfirmScene::cloudFile()
                                                                : iCloudDialogEventHandler_ConfirmScene::localFile();
  if (!copy) return Essentials::Localizer::text("LC_CLOUD_CONFLICT_NOT_AVAILABLE");
  std::string text = Essentials::StringHelper::unescape(Essentials::Localizer::text(key));
  const std::string unknown = Essentials::Localizer::text("LC_CLOUD_CONFLICT_UNKNOWN");
  const bool newer = iCloudDialogEventHandler_ConfirmScene::isNewer(contentType);
  text = replaceAll(text, "{0}", copy->tail ? localTimeText(copy->tail->timestampTicks) : unknown);
  text = replaceAll(text, "{1}",
                    !copy->tail ? unknown
                                : Essentials::Localizer::text(newer ? "LC_CLOUD_CONFLICT_NEWER" : "LC_CLOUD_CONFLICT_OLDER"));
  return replaceAll(text, "{2}", std::to_string(copy->content.size()));
}

// --- the scene ------------------------------------------------------------------------------

void buildCloudConflictScene(engine::SceneBuilder& b) {
  engine::SceneObject& root = b.create("CloudConflict");
  root.addComponent<Essentials::HierarchyServicesProvider>();
  b.create("EventSystem", &root.transform()).addComponent<engine::ui::EventSystem>();
  engine::SceneObject& canvas = b.create("Canvas", &root.transform());
  canvas.addRectTransform();
  canvas.addComponent<engine::ui::Canvas>().sortingOrder = 100;
  engine::SceneObject& shade = place(b, canvas, "Shade", {0, 0}, {0, 0});
  shade.rectTransform()->setAnchorMin({0, 0});
  shade.rectTransform()->setAnchorMax({1, 1});
  shade.addComponent<engine::ui::Image>().color = engine::Color{0.05f, 0.05f, 0.07f, 0.85f};
  engine::SceneObject& panel = place(b, canvas, "Panel", {0, 0}, {760, 420});
  panel.addComponent<engine::ui::Image>().color = engine::Color{0.93f, 0.91f, 0.86f, 1};

  engine::SceneObject& title = place(b, panel, "Title", {0, 140}, {700, 100});
  textOn(title, 24);
  title.addComponent<Essentials::UIText_Localized<>>().key = "LC_CLOUD_CONFLICT_TITLE";

  struct Choice {
    const char* name;
    CloudCopy copy;
    const char* key;
    float x;
  };
  const Choice choices[] = {{"UseLocalFile", CloudCopy::Local, "LC_CLOUD_CONFLICT_USE_LOCAL", -180},
                            {"UseCloudFile", CloudCopy::Cloud, "LC_CLOUD_CONFLICT_USE_CLOUD", 180}};
  for (const Choice& c : choices) {
    engine::SceneObject& button = place(b, panel, c.name, {c.x, -60}, {320, 170});
    auto& img = button.addComponent<engine::ui::Image>();
    img.color = engine::Color{0.42f, 0.62f, 0.55f, 1};
    button.addComponent<engine::ui::Button>().targetGraphic = &img;
    button.addComponent<iCloudDialogEventHandler_SelectFileButton>().contentType = c.copy;
    engine::SceneObject& caption = place(b, button, "Text", {0, 0}, {300, 160});
    textOn(caption, 20);
    auto& text = caption.addComponent<iCloud_ContentWithTailText>();
    text.contentType = c.copy;
    text.key = c.key;
  }
}

void registerCloudConflictTypes(engine::TypeRegistry& types) {
  types.add<AiCloudDialogEventHandler>();
  types.add<iCloudDialogEventHandler_ConfirmScene>();
  types.add<iCloudDialogEventHandler_SelectFileButton>();
  types.add<iCloud_ContentWithTailText>();
  types.add<FolderCloudStorePoller>();
}

}  // namespace Vt::FileSystem
