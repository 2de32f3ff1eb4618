/*
 * Turns the callback events of a games-services plugin into answers on the Response objects that
 * callers hand in. initialize() hooks the handlers to the plugin's events and parks its response
 * until a sign-in event arrives. loadAchievements() fills a table of known achievements, which
 * reportAchievement() needs before it accepts an id. A report parks its response in
 * awaitingCallbacks_ under the remote id, and the matching success or failure event releases it
 * through answer(). deInitialize() unhooks the handlers first and then answers whatever still
 * waits with Error.
 */
#include "platform/gamers_network/pgs_implementation.h"

#include <set>

#include "engine/assets/prefs_store.h"
#include "engine/base/log.h"
#include "utils/string_helper.h"

namespace Vt::GamersNetwork {

namespace {
std::string quoted(const std::string& s) { return Essentials::StringHelper::quoted(std::string_view(s)); }
constexpr const char* kTag = "[GamersNetworkImplementation_PGSAndroid] ";
}  // namespace

GamersNetworkImplementation_PGSAndroid::GamersNetworkImplementation_PGSAndroid(std::shared_ptr<IGamesServicesPlugin> plugin)
    : plugin_(std::move(plugin)) {
  name = "GamersNetworkImplementation_PGSAndroid";
}

// The flag goes down first, for a loadRoutine() still waiting between two polls: it holds its own
// copy of the pointer and tests it before touching members again. The handlers capture this, so
// they must leave the plugin's events here; plugin_ is released only after this body, so those
// events still exist.
GamersNetworkImplementation_PGSAndroid::~GamersNetworkImplementation_PGSAndroid() {
  *alive_ = false;
  unsubscribe();
}

// Null while nobody is signed in. The User is built on the first request and kept, so later calls
// return the same object until a sign-out event or deInitialize() drops it.
std::shared_ptr<User> GamersNetworkImplementation_PGSAndroid::user() const {
  if (!plugin_->isSignedIn()) return nullptr;
  if (!user_) user_ = std::make_shared<User>(plugin_->playerId(), plugin_->playerDisplayName(), userFeatures);
  return user_;
}

// A key not stored yet reads as 0, which is Undefined; initialize() takes that as the first start.
GamersNetworkImplementation_PGSAndroid::AutostartState GamersNetworkImplementation_PGSAndroid::autostart() const {
  return static_cast<AutostartState>(engine::PrefsStore::global().getInt(autostartSettingRegistryKey, 0));
}

void GamersNetworkImplementation_PGSAndroid::setAutostart(AutostartState state) {
  engine::PrefsStore::global().setInt(autostartSettingRegistryKey, static_cast<std::int32_t>(state));
  engine::PrefsStore::global().save();
}

// Drops earlier handlers first, so a second initialize() does not leave each event handled twice.
void GamersNetworkImplementation_PGSAndroid::subscribe() {
  unsubscribe();
  IGamesServicesPlugin& p = *plugin_;
  // Generic because the events have different signatures. The stored closure keeps a reference to
  // the event inside the plugin and its token, so it may only run while plugin_ is alive.
  auto keep = [this](auto& event, auto handler) {
    const engine::EventToken token = event.add(std::move(handler));
    unsubscribers_.push_back([&event, token] { event.remove(token); });
  };
  keep(p.authenticationSucceeded, [this](const std::string& id) { onAuthenticationSucceeded(id); });
  keep(p.authenticationFailed, [this](const std::string& e) { onAuthenticationFailed(e); });
  keep(p.userSignedOut, [this] { onUserSignedOut(); });
  // Unlocks and increments share their handlers: one report at most waits per id, so the id alone
  // finds the response.
  keep(p.unlockFailed, [this](const std::string& id, const std::string& e) { onReportAchievementFailed(id, e); });
  keep(p.incrementFailed, [this](const std::string& id, const std::string& e) { onReportAchievementFailed(id, e); });
  keep(p.unlockSucceeded, [this](const std::string& id, bool n) { onReportAchievementSuccess(id, n); });
  keep(p.incrementSucceeded, [this](const std::string& id, bool n) { onReportAchievementSuccess(id, n); });
  keep(p.submitScoreFailed, [this](const std::string& id, const std::string& e) { onReportLeaderboardFailed(id, e); });
  keep(p.submitScoreSucceeded,
       [this](const std::string& id, const std::map<std::string, std::string>& r) { onReportLeaderboardSuccess(id, r); });
}

void GamersNetworkImplementation_PGSAndroid::unsubscribe() {
  for (auto& u : unsubscribers_) u();
  unsubscribers_.clear();
}

// Signed in already means Ok at once. Otherwise the stored policy decides, but only for automatic
// starts: a user action skips it and leaves it unchanged. On a first start with
// initializeOnFirstStart set, Undefined becomes Start, is stored, and the sign-in goes on; with it
// unset, DontStart is stored and the call ends with Error and automaticLoginRefused.
void GamersNetworkImplementation_PGSAndroid::initialize(bool userAction, std::shared_ptr<Response_Initialize> response) {
  subscribe();
  if (plugin_->isSignedIn()) {
    response->setResult(CallResult::Ok);
    return;
  }
  if (!userAction) {
    AutostartState policy = autostart();
    if (policy == AutostartState::Undefined) {
      policy = initializeOnFirstStart ? AutostartState::Start : AutostartState::DontStart;
      setAutostart(policy);
    }
    if (policy == AutostartState::DontStart) {
      response->automaticLoginRefused = true;
      response->setResult(CallResult::Error);
      return;
    }
  }
  // A sign-in still waiting is superseded; its caller is answered.
  if (auto earlier = std::exchange(responseInitialize_, response)) {
    earlier->automaticLoginRefused = true;
    earlier->setResult(CallResult::Error);
  }
  // The response is parked before this call, so a result raised from within the call would already
  // find it.
  if (trySilentLogin_)
    plugin_->signInSilently();
  else
    plugin_->signInInteractive();
}

void GamersNetworkImplementation_PGSAndroid::onAuthenticationSucceeded(const std::string& userId) {
  // The id is the player's account: only in the debug log.
  if (gamersNetworkDebugLog()) engine::Log::info(std::string(kTag) + "User authentication succeeded: " + userId);
  // Taking the response out of the member while answering means a repeated event finds null and
  // does nothing.
  if (auto r = std::exchange(responseInitialize_, nullptr)) r->setResult(CallResult::Ok);
}

void GamersNetworkImplementation_PGSAndroid::onAuthenticationFailed(const std::string& error) {
  if (gamersNetworkDebugLog()) engine::Log::info(std::string(kTag) + "Player failed to authenticate: " + error);
  if (auto r = std::exchange(responseInitialize_, nullptr)) {
    // Set before the result, so that whoever is woken by setResult already sees the reason.
    r->automaticLoginRefused = true;
    r->setResult(CallResult::Error);
  }
}

// The cached User belongs to the account that has left, so it is dropped. Clearing trySilentLogin_
// sends later sign-ins through signInInteractive(); nothing sets it back during the life of this
// object.
void GamersNetworkImplementation_PGSAndroid::onUserSignedOut() {
  user_.reset();
  trySilentLogin_ = false;
  if (auto r = std::exchange(responseInitialize_, nullptr)) {
    r->automaticLoginRefused = true;
    r->setResult(CallResult::Error);
  }
}

// The handlers go first, so the signOut() below does not reach onUserSignedOut() unless something
// has subscribed again by then, and trySilentLogin_ keeps its value. The response gets Ok without
// waiting for the plugin to confirm the sign-out.
void GamersNetworkImplementation_PGSAndroid::deInitialize(ResponsePtr response) {
  unsubscribe();
  // Moved to a local map so that a new report started from one of the setResult calls cannot
  // disturb the loop. The clear() is needed because a moved-from map has no guaranteed content.
  auto waiting = std::move(awaitingCallbacks_);
  awaitingCallbacks_.clear();
  pendingSteps_.clear();
  for (auto& [id, r] : waiting) r->setResult(CallResult::Error);
  if (auto r = std::exchange(responseInitialize_, nullptr)) r->setResult(CallResult::Error);
  plugin_->signOut();
  user_.reset();
  response->setResult(CallResult::Ok);
}

void GamersNetworkImplementation_PGSAndroid::loadAchievements(std::shared_ptr<Response_Achievements> response) {
  engine::detach(loadRoutine(std::move(response)));
}

// Polls the plugin until its list is no longer empty, then rebuilds the table and answers with the
// progress in percent. The table is emptied at the start, so reports made while this waits are
// refused as unknown.
engine::Task<void> GamersNetworkImplementation_PGSAndroid::loadRoutine(std::shared_ptr<Response_Achievements> response) {
  // Local copies live in the coroutine's frame and outlast this object; after a wait the members
  // may be gone.
  std::shared_ptr<bool> alive = alive_;
  std::shared_ptr<IGamesServicesPlugin> plugin = plugin_;
  additionalAchievementsDatas_.clear();
  loadTries_ = 0;
  std::vector<PluginAchievement> list = plugin->achievementMetadata();
  while (list.empty()) {
    co_await engine::delayRealSeconds(loadPollSeconds);
    if (!*alive) {
      response->setResult(CallResult::Error);
      co_return;
    }
    // Counts waits, not reads. With a limit of 15 the list is read once before the loop and 14
    // times in it; the 15th wait ends the loop without another read.
    if (++loadTries_ >= maxAchievementsLoadTries) break;
    list = plugin->achievementMetadata();
  }
  if (list.empty()) {
    engine::Log::error(std::string(kTag) + "Unable to load achievements in " + std::to_string(maxAchievementsLoadTries) +
                       " tried!");
    response->setResult(CallResult::Error);
    co_return;
  }
  std::vector<AchievementRemoteData> data;
  for (const PluginAchievement& e : list) {
    // A list naming an id twice cannot be trusted: the load fails (and is answered).
    if (additionalAchievementsDatas_.count(e.id)) {
      engine::Log::error(std::string(kTag) + "Error in LoadAchievements: the platform listed achievement " + quoted(e.id) +
                         " twice.");
      additionalAchievementsDatas_.clear();
      response->setResult(CallResult::Error);
      co_return;
    }
    // State 0 counts as complete whatever the steps say. Otherwise 3 of 12 steps give 25, and an
    // entry without steps stays at 0, which also avoids a division by zero.
    float progress = 0;
    if (e.state == 0)
      progress = 100.0f;
    else if (e.totalSteps != 0)
      progress = static_cast<float>(e.completedSteps) / static_cast<float>(e.totalSteps) * 100.0f;
    AdditionalAchievementData d;
    d.valid = true;
    d.type = e.type != 0 ? AdditionalAchievementData::AchievementType::incremental
                         : AdditionalAchievementData::AchievementType::standard;
    d.steps = e.totalSteps;
    // The base from which reportAchievement() works out the next increment.
    d.reportedSteps = e.completedSteps;
    additionalAchievementsDatas_[e.id] = d;
    data.push_back({e.id, progress});
  }
  response->data = std::move(data);
  response->setResult(CallResult::Ok);
}

// Refuses an id that still waits or that the last load did not list. Near-complete progress
// becomes an unlock, partial progress of an incremental achievement becomes an increment, and
// partial progress of a standard one is answered Ok with nothing sent.
void GamersNetworkImplementation_PGSAndroid::reportAchievement(const std::string& id, float progress,
                                                                ResponsePtr response) {
  if (awaitingCallbacks_.count(id)) {
    engine::Log::error(std::string(kTag) +
                       "Error in ReportAchievement: Tried to report achievement whose callback is already awaited " +
                       quoted(id) + ".");
    response->setResult(CallResult::Error);
    return;
  }
  auto it = additionalAchievementsDatas_.find(id);
  if (it == additionalAchievementsDatas_.end() || !it->second.valid) {
    engine::Log::error(std::string(kTag) + "Error in ReportAchievement: Tried to report unknown achievement " + quoted(id) +
                       ".");
    response->setResult(CallResult::Error);
    return;
  }
  AdditionalAchievementData& d = it->second;
  // The margin below 100 lets a value that rounding left slightly short still unlock.
  if (progress > 99.9f) {
    awaitingCallbacks_[id] = response;
    plugin_->unlockAchievement(id, true);
    return;
  }
  if (d.type == AdditionalAchievementData::AchievementType::incremental) {
    // The cast cuts off the fraction, so the small addition keeps rounding from losing a step:
    // 33.3333 percent of 3 steps would give 0.999999 and thus 0, but with 0.001 added it gives
    // 1.00003 and thus 1.
    const auto target = static_cast<std::int32_t>((progress + 0.001f) * static_cast<float>(d.steps) / 100.0f);
    // The plugin takes a difference, while pendingSteps_ keeps the total. With 50 steps and 15
    // reported, 40 percent gives a target of 20 and sends 5; 31 percent gives 15 again, so nothing
    // is sent.
    const std::int32_t steps = target - d.reportedSteps;
    if (steps < 1) {
      response->setResult(CallResult::Ok);
      return;
    }
    // Counted as the platform's only once it confirms, so a refused increment is sent again.
    pendingSteps_[id] = target;
    awaitingCallbacks_[id] = response;
    plugin_->incrementAchievement(id, steps);
    return;
  }
  response->setResult(CallResult::Ok);
}

// Releases the response waiting under this id. An event for an id nobody waits for, such as a late
// one after deInitialize(), is ignored. The entry is erased before the result is set, so code run
// by setResult can report the same id again.
void GamersNetworkImplementation_PGSAndroid::answer(const std::string& id, CallResult result) {
  auto it = awaitingCallbacks_.find(id);
  if (it == awaitingCallbacks_.end()) return;
  ResponsePtr r = it->second;
  awaitingCallbacks_.erase(it);
  r->setResult(result);
}

void GamersNetworkImplementation_PGSAndroid::onReportAchievementSuccess(const std::string& id, bool) {
  auto d = additionalAchievementsDatas_.find(id);
  if (auto p = pendingSteps_.find(id); p != pendingSteps_.end()) {
    // The maximum keeps the count from going backwards. The entry may be missing when a new load
    // has emptied the table meanwhile.
    if (d != additionalAchievementsDatas_.end()) d->second.reportedSteps = std::max(d->second.reportedSteps, p->second);
    pendingSteps_.erase(p);
  }
  answer(id, CallResult::Ok);
}

// Dropping the pending total leaves reportedSteps as it was, so the next report computes the same
// difference again.
void GamersNetworkImplementation_PGSAndroid::onReportAchievementFailed(const std::string& id, const std::string&) {
  pendingSteps_.erase(id);
  answer(id, CallResult::Error);
}

// Unlike achievements, boards are not checked against a loaded list: an id goes to the plugin
// unless it already waits. Achievements and boards share the map of waiting ids.
void GamersNetworkImplementation_PGSAndroid::reportLeaderboardScore(const std::string& id, std::int64_t score,
                                                                     ResponsePtr response) {
  if (awaitingCallbacks_.count(id)) {
    engine::Log::error(std::string(kTag) +
                       "Error in ReportLeaderboardScore: Tried to report leaderboard whose callback is already awaited " +
                       quoted(id) + ".");
    response->setResult(CallResult::Error);
    return;
  }
  awaitingCallbacks_[id] = response;
  plugin_->submitScore(id, score, "");
}

void GamersNetworkImplementation_PGSAndroid::onReportLeaderboardSuccess(const std::string& id,
                                                                         const std::map<std::string, std::string>&) {
  answer(id, CallResult::Ok);
}

void GamersNetworkImplementation_PGSAndroid::onReportLeaderboardFailed(const std::string& id, const std::string&) {
  answer(id, CallResult::Error);
}

// Ok says that the screen was requested, not that the player has closed it.
void GamersNetworkImplementation_PGSAndroid::showAchievements(ResponsePtr response) {
  plugin_->showAchievementsScreen();
  response->setResult(CallResult::Ok);
}

void GamersNetworkImplementation_PGSAndroid::showLeaderboard(const std::string& id, ResponsePtr response) {
  // A blank id asks for the list of all boards instead of a single one.
  if (isBlank(id))
    plugin_->showLeaderboardsScreen();
  else
    plugin_->showLeaderboardScreen(id);
  response->setResult(CallResult::Ok);
}

}  // namespace Vt::GamersNetwork
