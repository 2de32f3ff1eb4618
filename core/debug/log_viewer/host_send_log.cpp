/*
 * Draws the log viewer and its send panel and starts uploads. Each frame onFrame reads the input
 * once, watches the opening shortcuts while the viewer is closed, and loads the previous log when
 * it is first selected; onGui then measures new entries, draws the visible ones and handles
 * clicks. New log lines arrive through a listener that lives from onCreate to onDestroy. An
 * upload's result returns in a callback that can outlive the component, so alive_ is checked
 * before the component is touched.
 */
#include "core/debug/log_viewer/host_send_log.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/logging/host_send_log_saver.h"
#include "engine/assets/credential_store.h"
#include "engine/assets/prefs_store.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/gui/gui.h"
#include "engine/loop/application.h"
#include "engine/loop/time.h"
#include "engine/platform/screen.h"
#include "engine/ui/event_system.h"

namespace Vt::Essentials {
namespace {

namespace gui = engine::gui;
using engine::Rect;

// Touches from the engine's pointer state; movement is measured against the last frame.
HostSendLogInput pointerInput() {
  static std::map<int, engine::Vec2> last;
  HostSendLogInput in;
  in.touchSupported = true;
  std::map<int, engine::Vec2> now;
  for (const auto& t : engine::ui::PointerInput::current().touches) {
    DebugTouch d;
    d.fingerId = t.id;
    d.position = t.position;
    auto it = last.find(t.id);
    d.deltaPosition = it == last.end() ? engine::Vec2{} : t.position - it->second;
    d.deltaTime = engine::Time::deltaTime();
    // Phases are converted by number, so both enums must list them in the same order.
    d.phase = static_cast<DebugTouch::Phase>(static_cast<int>(t.phase));
    now[t.id] = t.position;
    in.touches.push_back(d);
  }
  // Replacing the whole map forgets lifted fingers, so an id that comes back later starts with a
  // zero delta.
  last = std::move(now);
  return in;
}

HostSendLog::InputSource& inputSource() {
  static HostSendLog::InputSource source;
  // The reset entry empties the source, after which onFrame falls back to pointerInput.
  static engine::StaticResetEntry reset{"HostSendLog.input", [] { source = nullptr; }};
  return source;
}

// Extra files come from the component's settings; a name that could leave the folder is refused.
bool safeRelativeName(const std::string& name) {
  if (name.empty()) return false;
  // Any separator is refused, so a file in a subfolder cannot be named. The dots are matched
  // anywhere, so "a..b" is refused too.
  if (name.find("..") != std::string::npos || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos)
    return false;
  return !std::filesystem::path(name).is_absolute();
}

// Largest drift of a finger from its starting point, on either axis, that still counts as holding
// still.
constexpr float kGestureSlop = 200.0f;

}  // namespace

void HostSendLog::List::push(LogMessage m) {
  if (entries.size() >= kMaxEntries) {
    entries.pop_front();
    // finished counts the measured entries at the front, so it must shrink with them or it would
    // cover an unmeasured one.
    if (finished > 0) --finished;
  }
  entries.push_back(std::move(m));
  // Keep positions small enough for float precision in very long runs.
  if (finished > 0 && entries.front().lablePos > 1.0e6f) {
    // Positions are whole numbers taken from the int total, so the cast loses nothing and
    // positions and total move by the same amount. Drawing subtracts offset(), so nothing jumps on
    // screen.
    const float shift = entries.front().lablePos;
    for (std::size_t i = 0; i < finished; ++i) entries[i].lablePos -= shift;
    total -= static_cast<int>(shift);
  }
}

HostSendLog::HostSendLog() : connectionClient(std::make_shared<HostSendLogConnectionClient>()) {}

// Copies the settings only. The lists, log token and alive_ flag start fresh: a shared flag would
// let one instance's end silence the other's upload callback, and a copied token would remove the
// other's listener.
HostSendLog::HostSendLog(const HostSendLog& o)
    : SingletonHostBehaviour<HostSendLog>(o),
      ApplicationName(o.ApplicationName),
      port(o.port),
      serverIp(o.serverIp),
      serverPW(o.serverPW),
      additionalFilesToSend(o.additionalFilesToSend),
      touchTimeToActivate(o.touchTimeToActivate),
      uiScale(o.uiScale),
      uiScaleLogText(o.uiScaleLogText),
      connectionClient(std::make_shared<HostSendLogConnectionClient>()) {}

HostSendLog::~HostSendLog() {
  *alive_ = false;
  // Covers an instance that goes away without onDestroy, which otherwise has already zeroed the
  // token. The listener captures this and must not outlive it.
  if (logToken_ != 0) engine::Log::removeListener(logToken_);
}

void HostSendLog::reflect(engine::TypeBuilder<HostSendLog>& t) {
  t.field("ApplicationName", &HostSendLog::ApplicationName);
  t.field("port", &HostSendLog::port);
  t.field("serverIp", &HostSendLog::serverIp);
  t.field("serverPW", &HostSendLog::serverPW);
  t.field("additionalFilesToSend", &HostSendLog::additionalFilesToSend);
  t.field("touchTimeToActivate", &HostSendLog::touchTimeToActivate);
  t.field("uiScale", &HostSendLog::uiScale);
  t.field("uiScaleLogText", &HostSendLog::uiScaleLogText);
}

void HostSendLog::setInputSource(InputSource source) { inputSource() = std::move(source); }

void HostSendLog::onCreate() {
  SingletonHostBehaviour<HostSendLog>::onCreate();
  loadPassword();
  const std::filesystem::path root = engine::Application::persistentDataDir();
  for (const auto& entry : additionalFilesToSend) {
    if (!safeRelativeName(entry)) {
      engine::Log::error("[HostSendLog] Extra file name refused: " + entry, this);
      continue;
    }
    // Built from the path alone, so extra files go without the device header and with an empty
    // prefix.
    _additionalFilesToSend.emplace_back((root / entry).string());
  }
  // The shown list starts with what the file logger has kept and then hears every line itself.
  if (auto* logger = HostSendLogBoot::logger())
    for (const auto& m : logger->logMessages()) current_.push(m);
  // Registered after the kept messages are copied, so those are not added twice.
  logToken_ = engine::Log::addListener([this](const std::string& text, const std::string& stack, engine::LogType type) {
    LogMessage m;
    m.buildLogMessage(text, stack, type);
    current_.push(std::move(m));
  });
}

void HostSendLog::onDestroy() {
  // The file logger stays subscribed: the log file must outlive the viewer (soft restarts).
  *alive_ = false;
  if (logToken_ != 0) engine::Log::removeListener(logToken_);
  logToken_ = 0;
  SingletonHostBehaviour<HostSendLog>::onDestroy();
}

// The credential store wins over a clear copy in the prefs. A copy found only in the prefs is used
// and moved over; with neither, the password is empty.
void HostSendLog::loadPassword() {
  auto& creds = engine::CredentialStore::global();
  auto& prefs = engine::PrefsStore::global();
  if (auto stored = creds.get(kPasswordKey)) {
    _serverPw = *stored;
    if (prefs.has(kPasswordKey)) {  // a stale clear copy has no business staying
      prefs.remove(kPasswordKey);
      prefs.save();
    }
    return;
  }
  if (!prefs.has(kPasswordKey)) {
    _serverPw.clear();
    return;
  }
  _serverPw = prefs.getString(kPasswordKey);
  // The clear copy is removed only once the store has accepted the password, otherwise a failed
  // write would lose it.
  if (creds.set(kPasswordKey, _serverPw)) {
    prefs.remove(kPasswordKey);
    prefs.save();
  } else {
    engine::Log::warning("[HostSendLog] The debug-log password could not be moved to the credential store", this);
  }
}

void HostSendLog::show() {
  auto* self = doesInstanceExist();
  if (!self) {
    engine::Log::warning("No HostSendLog present");
    return;
  }
  self->setShowGui(true);
}

void HostSendLog::toggle() {
  auto* self = doesInstanceExist();
  if (!self) {
    engine::Log::warning("No HostSendLog present");
    return;
  }
  self->setShowGui(!self->_showGui);
}

void HostSendLog::enableWithDefaultKey(bool on) {
  auto* self = doesInstanceExist();
  if (!self) {
    engine::Log::warning("No HostSendLog present");
    return;
  }
  if (on) {
    // Counted, not a flag: with two components enabled the count is 2, and disabling one leaves
    // the shortcuts working for the other.
    ++self->defaultKeyEnabled_;
  } else if (self->defaultKeyEnabled_ > 0) {
    --self->defaultKeyEnabled_;
  } else {
    engine::Log::warning("HostSendLog: Can not disable with default key before enable");
  }
}

void HostSendLog::setShowGui(bool on) {
  // Showing an open viewer again changes nothing, so it neither wipes the response nor re-enables
  // the button.
  if (on == _showGui) return;
  _showGui = on;
  if (on) {
    // "Response" stands for no result yet. drawSendPanel compares against this exact text, so
    // every place that sets it must agree.
    _response = "Response";
    _sendButtonEnable = true;
  }
}

void HostSendLog::swapPanels() {
  // The flags start opposite and flip together, so exactly one panel is shown.
  _debugSendOn = !_debugSendOn;
  _debugShowLogOn = !_debugShowLogOn;
  _response = "Response";
}

void HostSendLog::sendLog() {
  if (uploading_) return;
  // A failed write only warns; the upload still uses the typed password.
  if (!engine::CredentialStore::global().set(kPasswordKey, _serverPw))
    engine::Log::warning("[HostSendLog] The debug-log password could not be stored", this);
  startUpload(_serverPw);
}

void HostSendLog::sendLogWithPrefabPW() {
  if (uploading_) return;
  startUpload(serverPW);
}

void HostSendLog::onSendClicked() {
  sendLog();
  // Turns the button off after a click in the panel, which is accepted only while the button is
  // on.
  _sendButtonEnable = !_sendButtonEnable;
}

// Callers check uploading_ first; nothing here stops a second upload.
void HostSendLog::startUpload(const std::string& password) {
  uploading_ = true;
  _response = "Response";
  auto task = HostSendLogConnectionClient::uploadAsync(
      connectionClient->makeRequest(serverIp, port, password, ApplicationName, _additionalFilesToSend));
  // Holds its own references to the flag and the client. The client gets the result even if the
  // viewer is gone; this is used only after the check.
  task.onCompleted([this, alive = alive_, client = connectionClient, state = task.state()] {
    UploadResult result = state->get();
    client->setResult(result);
    if (!*alive) return;
    uploading_ = false;
    // An answer other than "Received" also counts as failed, and then the server's line is shown.
    _response = result.succeeded() ? std::string("Success!") : "Failed:\n" + result.response;
  });
}

void HostSendLog::onFrame() {
  // Read even while the viewer is open, because applyTouchScroll uses the same touches later.
  frameInput_ = inputSource() ? inputSource()() : pointerInput();
  if (!_showGui && defaultKeyEnabled_ > 0) {
    perFrameKeys(frameInput_);
    if (frameInput_.touchSupported) perFrameGesture(frameInput_);
  }
  if (_showPreviousLog && previous_.entries.empty() && !previousLoaded_) {
    // Set before the read, so a throw or an empty log does not cause another attempt every frame.
    previousLoaded_ = true;
    try {
      for (auto& line : HostSendLogSaver::getPreviousLog()) {
        LogMessage m;
        // The lines are all entered as plain Log, so old errors and warnings get no colour.
        m.buildLogMessage(std::move(line), {}, engine::LogType::Log);
        previous_.push(std::move(m));
      }
    } catch (const std::exception& e) {
      engine::Log::warning(std::string("[HostSendLog] The previous log can not be read: ") + e.what(), this);
    }
  }
}

void HostSendLog::perFrameKeys(const HostSendLogInput& input) {
  // Opens only: onFrame does not call this while the viewer is visible, so the keys cannot close
  // it.
  if (input.ctrlHeld && input.lPressed) setShowGui(true);
}

// touchTime_ holds the state: 0 is idle, a positive value is the start time of a hold, and -1 is a
// hold spoiled by movement. With touchTimeToActivate 4, two fingers down at 10 s open the viewer
// at 14 s.
void HostSendLog::perFrameGesture(const HostSendLogInput& input) {
  const auto& touches = input.touches;
  const float now = engine::Time::time();
  if (touches.size() == 2 && touchTime_ == 0.0f) {
    touchTime_ = now;
    touchDelta_ = {touches[0].position, touches[1].position};
  } else if (touchTime_ > 0.0f && touches.size() == 2 && now - touchTime_ >= touchTimeToActivate) {
    setShowGui(true);
    touchTime_ = 0.0f;
  } else if (touches.size() != 2) {
    // Any other finger count ends the hold and also clears a spoiled one. The code below can
    // therefore index two touches.
    touchTime_ = 0.0f;
    return;
  }
  myTouch_ = {touches[0], touches[1]};
  using Phase = DebugTouch::Phase;
  if (myTouch_[0].phase == Phase::Stationary && myTouch_[1].phase == Phase::Stationary) return;
  for (int i = 0; i < 2; ++i) {
    // Measured from where the hold began, so slow drift adds up. At -1 neither branch above
    // matches, and the hold stays dead until a finger lifts.
    const engine::Vec2 d = myTouch_[i].position - touchDelta_[i];
    if (std::abs(d.x) > kGestureSlop || std::abs(d.y) > kGestureSlop) touchTime_ = -1.0f;
  }
  for (const auto& t : myTouch_)
    if (t.phase == Phase::Ended) touchTime_ = 0.0f;
}

void HostSendLog::ensureStyles() {
  if (stylesMade_) return;
  stylesMade_ = true;
  const engine::GuiSkin& skin = gui::skin();
  guiStyleLable = skin.label;
  // Set before the log styles are copied from this one. They differ from it only in colour, so
  // heights measured with guiStyleLable fit all of them.
  guiStyleLable.wordWrap = true;
  guiStyleLog_Info = guiStyleLable;
  guiStyleLog_Warning = guiStyleLable;
  guiStyleLog_Warning.normal.textColor = engine::Color::yellow();
  guiStyleLog_Error = guiStyleLable;
  guiStyleLog_Error.normal.textColor = engine::Color::red();
  guiStyleLog_Bgrd = skin.box;
  guiStyleButton = skin.button;
  guiStyleTextField = skin.textField;
  guiStyleLogHeader = skin.toggle;
}

int HostSendLog::scrollHeight(bool previous) const {
  const List& l = previous ? previous_ : current_;
  // total still includes dropped entries and offset() takes them out: three entries of 20 make 60,
  // and once the first is dropped the front sits at 20, leaving 40.
  return l.total - l.offset();
}

float HostSendLog::entryTop(bool previous, std::size_t index) const {
  const List& l = previous ? previous_ : current_;
  // Throws for an index past the end. An entry has no valid place until calcScrollLableSizes has
  // measured it.
  return l.entries.at(index).lablePos - static_cast<float>(l.offset());
}

void HostSendLog::calcScrollLableSizes() {
  ensureStyles();
  List& l = selected();
  // Must equal entryWidth in drawLogPanel, or text would wrap differently than measured; a
  // _uiWidth of 1000 gives 830. _uiWidth must already be in log text scale.
  const float width = ShowLogBoxWidth * _uiWidth - 20.0f;
  // Starts at the first unmeasured entry, so the cost follows the new lines and not the list
  // length.
  for (std::size_t i = l.finished; i < l.entries.size(); ++i) {
    LogMessage& e = l.entries[i];
    e.prepareMessage();
    const float h = gui::calcHeight(e._message, width, guiStyleLable);
    e.setHeight(h);
    e.setLablePos(static_cast<float>(l.total));
    // The int total drops fractions at each step: heights of 20.5 place entries at 0, 20 and 40.
    l.total = static_cast<int>(static_cast<float>(l.total) + h);
  }
  l.finished = l.entries.size();
}

void HostSendLog::onGui() {
  if (!_showGui) return;
  // Depth and scale are shared GUI state, so they are saved here and put back at the end.
  const int depth = gui::depth();
  const float scale = gui::scale();
  gui::setDepth(0);
  ensureStyles();
  guiStyleLogHeader.fontSize = ButtonTextSize;
  guiStyleButton.fontSize = ButtonTextSize;
  guiStyleTextField.fontSize = ButtonTextSize;
  gui::setScale(uiScale);

  engine::Vec2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  if (auto* ctx = gui::GuiContext::current()) screen = ctx->displaySize();
  // Layout works in scaled units: 1920 pixels at uiScale 2 are 960.
  float W = screen.x / uiScale, H = screen.y / uiScale;
  _uiWidth = W;
  _uiHeight = H;
  // Width of the column right of the log box, 0.15 of W with the present fractions.
  const float C = (1.0f - ShowLogBoxWidth - ShowLogBoxLeft) * W;

  gui::box(Rect(0, 0, W, H), "");
  if (gui::button(Rect(ShowLogLeft * W, ShowLogTop * H, C, 30), _debugShowLogOn ? "Send" : "Show Log", guiStyleButton))
    swapPanels();
  if (_debugShowLogOn) {
    drawLogPanel(screen.x, screen.y);
    // drawLogPanel leaves the size in log text scale; what follows needs it in uiScale again.
    W = _uiWidth = screen.x / uiScale;
    H = _uiHeight = screen.y / uiScale;
  }
  if (_debugSendOn) drawSendPanel(W, H, C);
  if (gui::button(Rect(CloseButtonLeft * W, CloseButtonTop * H, C, 30), "Close", guiStyleButton)) close();

  gui::setScale(scale);
  gui::setDepth(depth);
}

void HostSendLog::drawLogPanel(float screenW, float screenH) {
  gui::setScale(uiScaleLogText);
  // Set before measuring, because calcScrollLableSizes and applyTouchScroll read these fields.
  const float W = _uiWidth = screenW / uiScaleLogText;
  const float H = _uiHeight = screenH / uiScaleLogText;
  calcScrollLableSizes();
  const Rect toggleRect(ShowLogToggleBoxLeft * W, ShowLogToggleBoxTop * H, ShowLogToggleBoxWidth * W,
                        ShowLogToggleBoxHeight * H);
  gui::box(toggleRect, "");
  _showPreviousLog =
      gui::toggle(toggleRect, _showPreviousLog, _showPreviousLog ? "Previous Log" : "Current Log", guiStyleLogHeader);
  const Rect area(ShowLogBoxLeft * W, ShowLogBoxTop * H, ShowLogBoxWidth * W, ShowLogBoxHeight * H);
  gui::box(area, "", guiStyleLog_Bgrd);
  // Picked after the toggle, so a switch shows at once. Entries of that list not yet measured wait
  // for the next pass.
  List& l = selected();
  const float offset = static_cast<float>(l.offset());
  const float entryWidth = ShowLogBoxWidth * W - 20.0f;
  scrollPosition = gui::beginScrollView(area, scrollPosition,
                                        Rect(0, 0, entryWidth, static_cast<float>(l.total) - offset));
  applyTouchScroll(area);
  // Only the measured entries that reach into the visible band are drawn.
  const auto measuredEnd = l.entries.begin() + static_cast<std::ptrdiff_t>(std::min(l.finished, l.entries.size()));
  // The scroll position counts from the first kept entry; adding the offset makes it comparable
  // with lablePos.
  const float top = scrollPosition.y + offset;
  // Finds the first entry starting below the top edge, and the one before it covers that edge.
  // With entries at 0, 20 and 40 and top 25, the search gives 40 and the step back gives 20.
  auto it = std::upper_bound(l.entries.begin(), measuredEnd, top,
                             [](float y, const LogMessage& m) { return y < m.lablePos; });
  if (it != l.entries.begin()) --it;
  for (; it != measuredEnd && it->lablePos <= top + area.height; ++it) {
    const engine::GuiStyle& style = it->type == engine::LogType::Error || it->type == engine::LogType::Exception
                                        ? guiStyleLog_Error
                                    : it->type == engine::LogType::Warning ? guiStyleLog_Warning
                                                                           : guiStyleLog_Info;
    gui::label(Rect(ShowLogBoxLeft * W, it->lablePos - offset + ShowLogBoxTop * H, entryWidth, it->lableHeight),
               it->_message, style);
  }
  gui::endScrollView();
  // onGui goes on drawing in uiScale.
  gui::setScale(uiScale);
}

void HostSendLog::applyTouchScroll(const Rect& area) {
  // _uiHeight is in log text scale here, so this gives pixels again.
  const float screenH = _uiHeight * uiScaleLogText;
  for (const auto& t : frameInput_.touches) {
    // -1 means no finger is scrolling. The first one to land inside the area takes over, and
    // others are ignored until it lifts.
    if (scrollFinger_ == -1 && t.phase == DebugTouch::Phase::Began) {
      // Touches count y from the bottom and the GUI from the top: at height 1080 and scale 1, a
      // touch at 1000 becomes 80.
      const engine::Vec2 p{t.position.x / uiScaleLogText, (screenH - t.position.y) / uiScaleLogText};
      if (p.x >= area.x && p.x < area.x + area.width && p.y >= area.y && p.y < area.y + area.height)
        scrollFinger_ = t.fingerId;
    }
    if (t.fingerId != scrollFinger_) continue;
    if (t.phase == DebugTouch::Phase::Moved) {
      // Touch y grows upwards, so an upward drag moves on to later lines, by 3 units for a
      // corrected movement of 10.
      scrollPosition.y += 0.3f * GUIHelpers::fixedTouchDelta(t, engine::Time::deltaTime()).y;
    } else if (t.phase == DebugTouch::Phase::Ended || t.phase == DebugTouch::Phase::Canceled) {
      scrollFinger_ = -1;
    }
  }
}

void HostSendLog::drawSendPanel(float W, float H, float C) {
  gui::box(Rect(SettingsBoxLeft * W, SettingsBoxTop * H, SettingsBoxWidth * W, SettingsBoxHeight * H), "");
  gui::label(Rect(SettingsPwLeft * W, SettingsPwTop * H, C, 30), "Password", guiStyleLable);
  _serverPw = gui::passwordField(Rect(C + SettingsPwLeft * W, SettingsPwTop * H, C, 30), _serverPw, guiStyleTextField);
  gui::label(Rect(ResponseLeft * W, ResponseTop * H, 1.5f * C, 60), _response, guiStyleLable);
  // After a failure the button comes back at once; after a success it stays off until reopened.
  if (!_sendButtonEnable && !uploading_ && _response != "Success!" && _response != "Response") _sendButtonEnable = true;
  // Reopening the viewer turns _sendButtonEnable back on, so a running upload has to block the
  // button separately.
  const bool enabled = _sendButtonEnable && !uploading_;
  sendButtonDrawnEnabled_ = enabled;
  const bool wasEnabled = gui::enabled();
  gui::setEnabled(enabled);
  const bool clicked = gui::button(Rect(SettingsSendLeft * W, SettingsSendTop * H, 0.8f * C, 30), "Send", guiStyleButton);
  // The enabled state is shared too; without this the Close button drawn next would be disabled as
  // well.
  gui::setEnabled(wasEnabled);
  if (clicked && enabled) onSendClicked();
}

void EnableHostSendLog::reflect(engine::TypeBuilder<EnableHostSendLog>& t) {
  t.field("openSendLog", &EnableHostSendLog::openSendLog);
}

// The viewer must exist by now: without one both calls only warn, and this component does not try
// again.
void EnableHostSendLog::onEnable() {
  switch (openSendLog) {
    case OpenEventType::OnEnable:
      HostSendLog::show();
      break;
    case OpenEventType::DefaultKey:
      HostSendLog::enableWithDefaultKey(true);
      break;
    default:
      break;
  }
}

void EnableHostSendLog::onDisable() {
  // Gives back the count taken in onEnable, which balances only if openSendLog has not changed in
  // between. The instance check avoids a warning when the viewer has gone first.
  if (openSendLog == OpenEventType::DefaultKey && HostSendLog::doesInstanceExist())
    HostSendLog::enableWithDefaultKey(false);
}

}  // namespace Vt::Essentials
