// On-screen viewer of this run's and the previous run's log with a send panel that uploads
// the log files (and configured extra files) to the collecting server. A tester's tool,
// opened by EnableHostSendLog, Ctrl+L or a still two-finger hold; closed with its button.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/debug/log_upload/host_send_log_connection_client.h"
#include "core/debug/log_upload/send_log_file.h"
#include "core/debug/log_viewer/gui_helpers.h"
#include "core/logging/host_send_log_logger.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/gui/gui_style.h"
#include "framework/singletons/singleton_host_behaviour.h"

namespace Vt::Essentials {

// What the viewer reads of the player's input each frame; the input layer installs a source.
struct HostSendLogInput {
  bool ctrlHeld = false;        // left or right Ctrl
  bool lPressed = false;        // L went down this frame
  bool touchSupported = false;
  std::vector<DebugTouch> touches;
};

class HostSendLog final : public SingletonHostBehaviour<HostSendLog> {
  ENGINE_TYPE(HostSendLog, "Vt.Essentials.HostSendLog", SingletonHostBehaviour<HostSendLog>)

 public:
  using SendLogFile = Vt::Essentials::SendLogFile;
  using LogMessage = HostSendLogLogger::LogMessage;
  using InputSource = std::function<HostSendLogInput()>;

  static constexpr const char* kPasswordKey = "DebugLogServerPassword";
  // Each shown list keeps at most this many entries (the oldest go first); the file keeps all.
  static constexpr std::size_t kMaxEntries = HostSendLogLogger::kMaxMessages;

  // Settings.
  std::string ApplicationName;
  std::string port = "3381";
  std::string serverIp = "localhost";
  // Configured with the component; empty unless a build sets it. Never stored or shown.
  std::string serverPW;
  std::vector<std::string> additionalFilesToSend;  // relative to the persistent data folder
  float touchTimeToActivate = 4.0f;
  float uiScale = 2.0f;
  float uiScaleLogText = 1.0f;

  // Layout fractions of the scaled screen width W or height H.
  static constexpr float CloseButtonLeft = 0.85f, CloseButtonTop = 0.9f;
  static constexpr float ShowLogLeft = 0.85f, ShowLogTop = 0.7f;
  static constexpr float ShowLogBoxLeft = 0.0f, ShowLogBoxTop = 0.0f, ShowLogBoxWidth = 0.85f, ShowLogBoxHeight = 1.0f;
  static constexpr float ShowLogToggleBoxLeft = 0.85f, ShowLogToggleBoxTop = 0.8f, ShowLogToggleBoxWidth = 0.15f,
                         ShowLogToggleBoxHeight = 0.05f;
  static constexpr float SettingsBoxLeft = 0.6f, SettingsBoxTop = 0.0f, SettingsBoxWidth = 0.4f,
                         SettingsBoxHeight = 0.25f;
  static constexpr float SettingsPwLeft = 0.65f, SettingsPwTop = 0.0f;
  static constexpr float SettingsSendLeft = 0.65f, SettingsSendTop = 0.1f;
  static constexpr float ResponseLeft = 0.79f, ResponseTop = 0.07f;

  HostSendLog();
  HostSendLog(const HostSendLog& o);
  ~HostSendLog() override;

  static void show();
  static void toggle();
  static void enableWithDefaultKey(bool on);

  bool showGui() const { return _showGui; }
  // Upload with the typed password (stored in the credential store first).
  void sendLog();
  // Upload with the configured serverPW; stores nothing.
  void sendLogWithPrefabPW();
  // What a click on the Send button does.
  void onSendClicked();
  // What a click on the panel button does.
  void swapPanels();
  void close() { setShowGui(false); }
  void selectPreviousLog(bool previous) { _showPreviousLog = previous; }
  void calcScrollLableSizes();

  // Tests and the input layer.
  static void setInputSource(InputSource source);
  void setTypedPassword(std::string pw) { _serverPw = std::move(pw); }

  // View state (read-only).
  bool debugSendOn() const { return _debugSendOn; }
  bool debugShowLogOn() const { return _debugShowLogOn; }
  bool sendButtonEnable() const { return _sendButtonEnable; }
  bool sendButtonDrawnEnabled() const { return sendButtonDrawnEnabled_; }
  bool showPreviousLog() const { return _showPreviousLog; }
  bool uploading() const { return uploading_; }
  const std::string& response() const { return _response; }
  const std::deque<LogMessage>& currentEntries() const { return current_.entries; }
  const std::deque<LogMessage>& previousEntries() const { return previous_.entries; }
  // Content height of the selected list and where an entry is drawn (both after the cap's shift).
  int scrollHeight(bool previous) const;
  float entryTop(bool previous, std::size_t index) const;
  std::size_t finishedEntries(bool previous) const { return (previous ? previous_ : current_).finished; }
  const std::vector<SendLogFile>& extraFiles() const { return _additionalFilesToSend; }
  float touchTime() const { return touchTime_; }
  int defaultKeyEnabled() const { return defaultKeyEnabled_; }

  static void reflect(engine::TypeBuilder<HostSendLog>& t);

 protected:
  void onCreate() override;
  void onDestroy() override;
  void onFrame() override;
  void onGui() override;

 private:
  struct List {
    std::deque<LogMessage> entries;
    std::size_t finished = 0;
    int total = 0;
    void push(LogMessage m);
    int offset() const { return entries.empty() || finished == 0 ? 0 : static_cast<int>(entries.front().lablePos); }
    void clear() { entries.clear(), finished = 0, total = 0; }
  };

  void setShowGui(bool on);
  void loadPassword();
  void startUpload(const std::string& password);
  void perFrameKeys(const HostSendLogInput& input);
  void perFrameGesture(const HostSendLogInput& input);
  void ensureStyles();
  void drawLogPanel(float screenW, float screenH);
  void drawSendPanel(float W, float H, float C);
  void applyTouchScroll(const engine::Rect& area);
  List& selected() { return _showPreviousLog ? previous_ : current_; }

  std::vector<SendLogFile> _additionalFilesToSend;
  bool _debugSendOn = false;
  bool _debugShowLogOn = true;
  bool _sendButtonEnable = true;
  bool _showPreviousLog = false;
  std::string _serverPw;
  std::string _response = "Response";
  engine::Vec2 scrollPosition;
  bool stylesMade_ = false;
  engine::GuiStyle guiStyleLable, guiStyleLog_Info, guiStyleLog_Warning, guiStyleLog_Error, guiStyleLog_Bgrd;
  int ButtonTextSize = 0;
  engine::GuiStyle guiStyleButton, guiStyleTextField, guiStyleLogHeader;
  std::shared_ptr<HostSendLogConnectionClient> connectionClient;
  bool _showGui = false;
  int scrollFinger_ = -1;
  float touchTime_ = 0.0f;
  std::array<engine::Vec2, 2> touchDelta_{};
  std::array<DebugTouch, 2> myTouch_{};
  float _uiWidth = 0.0f, _uiHeight = 0.0f;
  int defaultKeyEnabled_ = 0;

  List current_;
  List previous_;
  bool previousLoaded_ = false;  // read once (also when unreadable), until the run ends
  HostSendLogInput frameInput_;
  int logToken_ = 0;
  bool uploading_ = false;
  bool sendButtonDrawnEnabled_ = true;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

ENGINE_ENUM(OpenEventType, (Disabled, 0), (OnEnable, 1), (DefaultKey, 2))

// Opens the viewer when enabled, or lets Ctrl+L and the two-finger hold open it.
class EnableHostSendLog final : public engine::HostBehaviour {
  ENGINE_TYPE(EnableHostSendLog, "Vt.Essentials.EnableHostSendLog", engine::HostBehaviour)

 public:
  using OpenEventType = Vt::Essentials::OpenEventType;
  OpenEventType openSendLog = OpenEventType::DefaultKey;

  EnableHostSendLog() = default;
  EnableHostSendLog(const EnableHostSendLog& o) : engine::HostBehaviour(o), openSendLog(o.openSendLog) {}

  static void reflect(engine::TypeBuilder<EnableHostSendLog>& t);

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace Vt::Essentials
