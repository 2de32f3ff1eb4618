/*
 * Drives the back end through the state held in systemState(): sign-in moves it from
 * NotInitialized through Initializing to Initialized, and logout or shutdown brings it back.
 * Achievement and score reports first update a local record, which is then sent at once, put in
 * reportQueue_ while a sign-in runs, or taken no further when signed out. A loop started at the
 * end of a sign-in empties the queue once per period. Calls to the back end share one shape: hand
 * over a Response, wait on it in a coroutine, then check what may have changed during the wait.
 */
#include "platform/gamers_network/gamers_network.h"

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/async/main_thread_queue.h"
#include "engine/base/log.h"
#include "engine/core/ref.h"
#include "platform/user/user_context.h"
#include "utils/string_helper.h"

namespace Vt::GamersNetwork {

using Essentials::SystemState;

bool gamersNetworkDebugLog() { return GamersNetwork::debugLogEnabled(); }

namespace {

std::string quoted(const std::string& s) { return Essentials::StringHelper::quoted(std::string_view(s)); }

// A back end that raises instead of answering has refused.
template <class Call>
void callOrRefuse(const std::shared_ptr<Response>& response, Call&& call) {
  try {
    call();
  } catch (...) {
    // Logged rather than rethrown: callers go on to wait on the response, so a throw must end up
    // as an answer there.
    engine::Log::exception(std::current_exception());
    // Without a result the caller's co_await would have nothing to finish on. A result set before
    // the throw stands.
    if (response->result() == CallResult::Working) response->setResult(CallResult::Error);
  }
}

// Fills the first "{0}" only; the 3 is the length of that mark. "of {0}!" with "X" gives "of X!",
// and text without the mark comes back unchanged.
std::string replaced(std::string text, const std::string& shown) {
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, shown);
  return text;
}

}  // namespace

// The back end is shared with the original, while leaderboards and achievements are cloned so that
// progress in one copy does not show in the other. The queue, the loop's cancellation source, the
// activity records and the event token stay at their defaults, since they belong to the running
// original.
GamersNetwork::GamersNetwork(const GamersNetwork& o)
    : Essentials::SingletonSystem<GamersNetwork>(o),
      IGamesService(),
      implementation(o.implementation),
      delayedQueueDeltaTime(o.delayedQueueDeltaTime),
      leaderboardsEnabled_(o.leaderboardsEnabled_),
      achievementsEnabled_(o.achievementsEnabled_) {
  // Null entries are dropped here, so the copy's lists can be shorter than the original's.
  for (const auto& b : o.leaderboards)
    if (b) leaderboards.push_back(std::make_shared<Leaderboard>(*b));
  for (const auto& a : o.achievements)
    if (a) achievements.push_back(std::make_shared<Achievement>(*a));
}

engine::Routine GamersNetwork::awakeEx() {
  GameSDK::Levels::GamesService::install(this);
  co_yield Essentials::SingletonSystem<GamersNetwork>::awakeEx();
  // The token check keeps a second awake from subscribing twice. The handler captures this, so
  // onDestroyEx has to remove it.
  if (!userChangedToken_) userChangedToken_ = UserHandling::UserContext::UserChanged.add([this] { onUserChanged(); });
}

void GamersNetwork::onDestroyEx() {
  if (userChangedToken_) UserHandling::UserContext::UserChanged.remove(userChangedToken_);
  userChangedToken_ = {};
  // Uninstalls only itself: if another instance has installed itself since, that one stays in
  // place.
  if (GameSDK::Levels::GamesService::current() == this) GameSDK::Levels::GamesService::install(nullptr);
  Essentials::SingletonSystem<GamersNetwork>::onDestroyEx();
}

void GamersNetwork::onUserChanged() { setChanged(); }

std::string GamersNetwork::shownImplementation() const {
  return quoted(implementation ? implementation->toString() : std::string("null"));
}

// --- lookups ---

std::shared_ptr<Achievement> GamersNetwork::getAchievement(const std::string& achievementId) const {
  // Null entries are skipped and the first match wins when an id occurs twice. The caller gets the
  // listed record itself, not a copy, so changes made through it are seen here too.
  for (const auto& a : achievements)
    if (a && a->achievementId() == achievementId) return a;
  engine::Log::error("[GamersNetwork] Achievement with id " + quoted(achievementId) + " not defined in GamersNetwork!",
                     this);
  return nullptr;
}

std::shared_ptr<Leaderboard> GamersNetwork::getLeaderboard(const std::string& leaderboardId) const {
  for (const auto& b : leaderboards)
    if (b && b->leaderboardId() == leaderboardId) return b;
  engine::Log::error("[GamersNetwork] Leaderboard with id " + quoted(leaderboardId) + " not defined in GamersNetwork!",
                     this);
  return nullptr;
}

std::shared_ptr<Achievement> GamersNetwork::GetAchievement(const std::string& achievementId) {
  // With no instance the answer is null and nothing is logged, unlike an unknown id, which
  // getAchievement logs as an error.
  return doesSingletonInstanceExist(false) ? instance()->getAchievement(achievementId) : nullptr;
}
std::shared_ptr<Leaderboard> GamersNetwork::GetLeaderboard(const std::string& leaderboardId) {
  return doesSingletonInstanceExist(false) ? instance()->getLeaderboard(leaderboardId) : nullptr;
}

std::optional<float> GamersNetwork::achievementPercent(const std::string& id) const {
  auto a = getAchievement(id);
  // An unknown id gives no value, which callers can tell apart from a progress of 0;
  // getAchievement has already logged it.
  if (!a) return std::nullopt;
  return a->percent();
}

// --- reports ---

void GamersNetwork::reportAchievementOf(const std::string& achievementId, float percent) {
  // With achievements switched off even the local record stays untouched. loadAchievements also
  // clears this switch when loading fails.
  if (!achievementsEnabled_) return;
  auto a = getAchievement(achievementId);
  if (!a) return;
  // Stored before the state is looked at, so the progress is kept locally even when send drops the
  // report because nobody is signed in.
  a->setPercent(percent);
  if (systemState() == SystemState::Initializing) {
    if (debugLog)
      engine::Log::info("[GamersNetwork] Still initializing. achievement with id " + quoted(achievementId) +
                            " is set to " + Essentials::toText(percent) + "% and enqued to be reported later.",
                        this);
    // The queue takes the record, not the number: reports of 40 and then 60 during one sign-in
    // leave a single entry, and report() later runs on the record as it stands by then.
    enqueue(a);
    return;
  }
  send(a);
}

void GamersNetwork::reportLeaderboardScoreOf(const std::string& leaderboardId, std::int64_t score) {
  if (!leaderboardsEnabled_) return;
  auto b = getLeaderboard(leaderboardId);
  if (!b) return;
  b->setScore(score);
  if (systemState() == SystemState::Initializing) {
    if (debugLog)
      engine::Log::info("[GamersNetwork] Still initializing. Leaderboard with id " + quoted(leaderboardId) +
                            " is set to score " + quoted(std::to_string(score)) + " and enqued to be reported later.",
                        this);
    enqueue(b);
    return;
  }
  send(b);
}

void GamersNetwork::reportCustomReportable(std::shared_ptr<IReportable> reportable) {
  // enqueue and send expect a non-null item, since send dereferences it; this is where outside
  // callers' pointers are checked.
  if (!reportable) return;
  if (systemState() == SystemState::Initializing) {
    if (debugLog) engine::Log::info("[GamersNetwork] Still initializing. Custom Reportable is enqued to be reported later.", this);
    enqueue(reportable);
    return;
  }
  send(std::move(reportable));
}

void GamersNetwork::ReportAchievement(const std::string& achievementId, float percent) {
  if (doesSingletonInstanceExist(false)) instance()->reportAchievementOf(achievementId, percent);
}
void GamersNetwork::ReportLeaderboardScore(const std::string& leaderboardId, std::int64_t score) {
  if (doesSingletonInstanceExist(false)) instance()->reportLeaderboardScoreOf(leaderboardId, score);
}
void GamersNetwork::ReportCustomReportable(std::shared_ptr<IReportable> reportable) {
  if (doesSingletonInstanceExist(false)) instance()->reportCustomReportable(std::move(reportable));
}

void GamersNetwork::enqueue(const std::shared_ptr<IReportable>& item) {
  // Compares pointers, not ids or contents. A record already waiting keeps its place, so repeated
  // reports of it do not grow the queue.
  if (std::find(reportQueue_.begin(), reportQueue_.end(), item) == reportQueue_.end()) reportQueue_.push_back(item);
}

// Drops the item when not signed in or when the back end already has its value. Neither case
// queues it, so an item the loop has popped is gone unless reportAsync puts it back.
void GamersNetwork::send(std::shared_ptr<IReportable> item) {
  // What reportAsync would finish at once starts no task.
  if (systemState() != SystemState::Initialized || !implementation) return;
  if (item->upToDate(*implementation)) return;
  engine::detach(reportAsync(std::move(item)), this);
}

// Sends one item and decides whether it gets another try. An item already being reported goes back
// to the queue, so a newer value is sent after the running report rather than alongside it.
engine::Task<void> GamersNetwork::reportAsync(std::shared_ptr<IReportable> item) {
  engine::Ref<GamersNetwork> self(this);
  if (systemState() != SystemState::Initialized || !implementation) co_return;
  if (item->isReporting()) {
    enqueue(item);
    co_return;
  }
  auto response = std::make_shared<Response_Report>();
  // Held in the coroutine's frame, so this back end lives until the answer is in, even if the
  // implementation member is replaced meanwhile.
  std::shared_ptr<IGamersNetworkImplementation> impl = implementation;
  item->report(impl, response);
  co_await *response;
  if (!self) co_return;
  // Only an error marked as retryable is queued again, to be picked up by the loop's next pass;
  // any other outcome ends this report.
  if (response->result() == CallResult::Error && response->canRetry) enqueue(item);
}

// Takes its own share of the cancellation source, so resetting or replacing cts_ does not pull the
// token's source away from a loop that is still winding down.
engine::Task<void> GamersNetwork::runDelayedReportQueue(std::shared_ptr<engine::CancellationTokenSource> cts) {
  engine::Ref<GamersNetwork> self(this);
  const engine::CancellationToken token = cts->token();
  while (!token.isCancellationRequested()) {
    // Whole milliseconds, with the rest cut off: 3.0 gives 3000 and 0.0125 gives 12. Read anew on
    // each round, so a changed period counts from the next wait.
    const auto ms = static_cast<std::int64_t>(delayedQueueDeltaTime * 1000.0f);
    // Waited out frame by frame on the main-thread queue's clock: a timer task per period would
    // allocate every few seconds for as long as the game runs.
    engine::MainThreadQueue& queue = engine::MainThreadQueue::main();
    const double due = queue.now() + static_cast<double>(ms) / 1000.0;
    while (queue.now() < due) {
      co_await engine::nextFrame();
      // Checked after each frame, before the object is touched again: it may have been destroyed
      // or the loop cancelled while suspended.
      if (!self || token.isCancellationRequested()) co_return;
    }
    if (!self || token.isCancellationRequested()) co_return;
    // Records queued again during this pass wait for the next one.
    std::size_t n = reportQueue_.size();
    // With three entries n is 3, so a record that send puts back at the end is not taken again in
    // this pass. The empty check covers a queue that gets shorter while items are being sent.
    while (n-- > 0 && !reportQueue_.empty()) {
      auto item = reportQueue_.front();
      // Popped before sending, because enqueue ignores a record that is still in the queue and a
      // retry would then be lost.
      reportQueue_.pop_front();
      send(std::move(item));
    }
  }
}

// --- sign-in and out ---

void GamersNetwork::initialize(bool userAction) { engine::detach(initializeAsync(userAction), this); }

// Signs in once, whoever asks. A call made while another sign-in runs waits for that one and
// returns without reporting its outcome, so callers such as showAchievementsAsync check
// systemState() afterwards.
engine::Task<void> GamersNetwork::initializeAsync(bool userAction) {
  engine::Ref<GamersNetwork> self(this);
  switch (systemState()) {
    case SystemState::Disabled:
    case SystemState::Initialized:
      co_return;
    case SystemState::Initializing:
      while (self && self->systemState() == SystemState::Initializing) co_await engine::nextFrame();
      co_return;
    case SystemState::Deinitializing:
      engine::Log::error(std::string("[GamersNetwork] Tried to acces GamersNetwork while in State ") +
                             Essentials::systemStateName(systemState()) + ".",
                         this);
      co_return;
    default:
      break;
  }
  // Set before the first wait, so that calls arriving from here on join this sign-in, and reports
  // are queued instead of dropped.
  setSystemState(SystemState::Initializing);
  auto impl = implementation;
  if (!impl) {
    setSystemState(SystemState::Disabled);
    co_return;
  }
  if (UserHandling::UserContext::doesSingletonInstanceExist(false)) {
    // The platform user goes first, if there is a user context. A Ref is kept because that object
    // can also disappear during the wait.
    engine::Ref<UserHandling::UserContext> user(UserHandling::UserContext::instance());
    user->initialize(false);
    // Its outcome does not matter.
    while (user && user->systemState() == SystemState::Initializing) co_await engine::nextFrame();
    if (!self) co_return;
  }
  auto response = std::make_shared<Response_Initialize>();
  callOrRefuse(response, [&] { impl->initialize(userAction, response); });
  co_await *response;
  // Signed out or shut down meanwhile: that state stands.
  if (!self || systemState() != SystemState::Initializing) co_return;
  if (response->result() != CallResult::Ok) {
    // A refused automatic login is an expected outcome and is logged as information only. Both
    // branches end in NotInitialized, from which a later initialize can try again.
    if (response->automaticLoginRefused) {
      if (debugLog)
        engine::Log::info("[GamersNetwork] Automatic initialization got refused by implementation " +
                              shownImplementation() + ". Waiting for user-Action.",
                          this);
    } else {
      engine::Log::error("[GamersNetwork] Error initializing GamersNetworkImplementation " + shownImplementation() + ".",
                         this);
    }
    setSystemState(SystemState::NotInitialized);
    co_return;
  }
  // Runs while the state is still Initializing, so reports made meanwhile are queued until the
  // remote progress has been merged. If loading fails, achievements are switched off but the
  // sign-in itself still completes.
  if (achievementsEnabled_) co_await loadAchievements();
  if (!self || systemState() != SystemState::Initializing) co_return;
  setSystemState(SystemState::Initialized);
  engine::Log::info("[GamersNetwork] Initialized GamersNetworkImplementation " + shownImplementation() + " successfully.",
                    this);
  // One loop per sign-in: a loop left from an earlier one ends.
  if (cts_) cts_->cancel();
  cts_ = std::make_shared<engine::CancellationTokenSource>();
  // Reports queued during the sign-in go out with the loop's first pass, one period from now: 3
  // seconds by default.
  engine::detach(runDelayedReportQueue(cts_), this);
}

engine::Task<void> GamersNetwork::loadAchievements() {
  engine::Ref<GamersNetwork> self(this);
  if (!achievementsEnabled_ || !implementation) co_return;
  auto impl = implementation;
  if (debugLog) engine::Log::info("[GamersNetwork] Started loading Achievements.", this);
  auto response = std::make_shared<Response_Achievements>();
  callOrRefuse(response, [&] { impl->loadAchievements(response); });
  co_await *response;
  if (!self) co_return;
  if (response->result() != CallResult::Ok) {
    engine::Log::error("[GamersNetwork] Error in LoadAchievements! Disabling Achievements", this);
    // Stays off until setAchievementsEnabled turns it on again; from here on achievement reports
    // return at once.
    achievementsEnabled_ = false;
    co_return;
  }
  const std::vector<AchievementRemoteData> data = response->data.value_or(std::vector<AchievementRemoteData>{});
  engine::Log::info("[GamersNetwork] LoadAchievements succeeded. Received remote data of " + std::to_string(data.size()) +
                        " achievements.",
                    this);
  for (std::size_t idx = 0; idx < data.size(); ++idx) {
    const AchievementRemoteData& entry = data[idx];
    // One try per entry, so a std::exception raised for one achievement does not stop the rest
    // from being merged.
    try {
      std::shared_ptr<Achievement> found;
      for (const auto& a : achievements)
        if (a && a->isAchievementOfImplementation(*impl, entry.achievementId)) {
          found = a;
          break;
        }
      if (!found) {
        engine::Log::error("[GamersNetwork] Error in LoadAchievements: Implementation " + shownImplementation() +
                               " returned data for achievement with remote id " + quoted(entry.achievementId) +
                               " which is not mapped in GamersNetwork.",
                           this);
        continue;
      }
      found->remotePercent = entry.progress;
      // Progress is merged upwards: local 40 and remote 25 keep 40, local 10 and remote 25 become
      // 25. remotePercent takes the remote figure in both cases.
      found->setPercent(std::max(found->percent(), entry.progress));
      if (debugLog)
        engine::Log::info("[GamersNetwork] Loaded remote data for achievement " + found->achievementId() + " - " +
                              Essentials::toText(entry.progress) + "%.",
                          this);
    } catch (const std::exception& e) {
      engine::Log::error("[GamersNetwork] Exception in LoadAchievements _ idx: " + std::to_string(idx) +
                             " _ remoteData: " + entry.achievementId + ": " + engine::describeException(e),
                         this);
    }
  }
}

// Signs out only from Initialized, and only if the back end supports it. Unlike deInitialize it
// leaves reportQueue_ alone, so records still waiting are there for the loop of the next sign-in.
engine::Task<void> GamersNetwork::logoutAsync() {
  engine::Ref<GamersNetwork> self(this);
  if (systemState() != SystemState::Initialized || !implementation) co_return;
  auto impl = implementation;
  if (!hasAnyFeature(impl->supportedFeatures(), Features::Logout)) {
    engine::Log::error(replaced("[GamersNetwork] _Logout is not supported by selected implementation {0}!",
                                shownImplementation()),
                       this);
    co_return;
  }
  // Fetched before the wait, so the state can still be set at the end if this object is gone by
  // then.
  auto handle = systemHandle();
  auto response = std::make_shared<Response>();
  callOrRefuse(response, [&] { impl->deInitialize(response); });
  co_await *response;
  if (response->result() == CallResult::Error)
    engine::Log::error("[GamersNetwork] Error in _Logout of implementation " + quoted(impl->toString()) + "!");
  else if (self && debugLog)
    engine::Log::info("[GamersNetwork] _Logout succeeded", this);
  // Stops the re-send loop. This happens on a failed logout too, as the state becomes
  // NotInitialized either way.
  if (self && self->cts_) {
    self->cts_->cancel();
    self->cts_.reset();
  }
  handle->setSystemState(SystemState::NotInitialized);
}

void GamersNetwork::deInitialize() {
  if (systemState() == SystemState::Disabled) return;
  // Set first: an initializeAsync waiting for its answer sees that the state is no longer
  // Initializing and leaves without completing the sign-in.
  setSystemState(SystemState::Deinitializing);
  if (cts_) {
    // Moved out before cancelling, so that cts_ is already empty if cancel() leads back into this
    // object.
    auto cts = std::move(cts_);
    cts_.reset();
    cts->cancel();
  }
  // Reports not yet sent are discarded; the values in the achievement and leaderboard records
  // remain.
  reportQueue_.clear();
  auto handle = systemHandle();
  auto impl = implementation;
  // Handle and back end are passed as parameters because those are copied into the coroutine's
  // frame, whereas captures would die with the temporary lambda. It does not use this, so it can
  // finish after the object is destroyed. Without a back end the state goes straight to
  // NotInitialized.
  engine::detach([](std::shared_ptr<Essentials::SingletonSystemHandle> h,
                    std::shared_ptr<GamersNetworkImplementationBase> i) -> engine::Task<void> {
    if (i) {
      auto response = std::make_shared<Response>();
      callOrRefuse(response, [&] { i->deInitialize(response); });
      co_await *response;
    }
    h->setSystemState(SystemState::NotInitialized);
  }(handle, impl));
}

// --- reset and views ---

namespace {
// The feature and log texts for one optional operation. notSupported and failed carry a "{0}" for
// replaced to fill; started and succeeded are logged as they are.
struct ViewOp {
  Features feature;
  const char* notSupported;
  const char* started;
  const char* failed;
  const char* succeeded;
};
constexpr ViewOp kReset{Features::ResetAchievements,
                        "[GamersNetwork] ResetAchievements is not supported by selected implementation {0}!",
                        "[GamersNetwork] ResetAchievements", "[GamersNetwork] Error in ResetAchievements of implementation {0}!",
                        "[GamersNetwork] ResetAchievements succeeded"};
constexpr ViewOp kShowAchievements{Features::NativeShowAchievements,
                                   "[GamersNetwork] ShowAchievements is not supported by selected implementation {0}!",
                                   "[GamersNetwork] ShowAchievements",
                                   "[GamersNetwork] Error in ShowAchievements of implementation {0}!",
                                   "[GamersNetwork] ShowAchievements succeeded"};
constexpr ViewOp kShowLeaderboards{Features::NativeShowLeaderboards,
                                   "[GamersNetwork] ShowLeaderboards is not supported by selected implementation {0}!",
                                   "[GamersNetwork] ShowLeaderboards",
                                   "[GamersNetwork] Error in ShowLeaderboards of implementation {0}!",
                                   "[GamersNetwork] ShowLeaderboards succeeded"};
}  // namespace

engine::Task<void> GamersNetwork::resetAchievementsAsync() {
  engine::Ref<GamersNetwork> self(this);
  if (!achievementsEnabled_) co_return;
  // Returns at once when already signed in. Otherwise it tries a sign-in not marked as asked for
  // by the player, and the state check after it tells whether that worked.
  co_await initializeAsync(false);
  if (!self || systemState() != SystemState::Initialized) co_return;
  auto impl = implementation;
  const std::string shown = shownImplementation();
  if (!hasAnyFeature(impl->supportedFeatures(), kReset.feature)) {
    engine::Log::error(replaced(kReset.notSupported, shown), this);
    co_return;
  }
  if (debugLog) engine::Log::info(kReset.started, this);
  auto response = std::make_shared<Response>();
  callOrRefuse(response, [&] { impl->resetAchievements(response); });
  co_await *response;
  if (!self) co_return;
  if (response->result() == CallResult::Error) {
    engine::Log::error(replaced(kReset.failed, shown), this);
    co_return;
  }
  // Local records are reset only after the back end has answered without an error, so a failed
  // reset leaves local progress as it was.
  for (const auto& a : achievements)
    if (a) engine::detach(a->reset());
  if (debugLog) engine::Log::info(kReset.succeeded, this);
}

engine::Task<void> GamersNetwork::showAchievementsAsync() {
  engine::Ref<GamersNetwork> self(this);
  if (!achievementsEnabled_) co_return;
  co_await initializeAsync(false);
  if (!self || systemState() != SystemState::Initialized) co_return;
  auto impl = implementation;
  const std::string shown = shownImplementation();
  if (!hasAnyFeature(impl->supportedFeatures(), kShowAchievements.feature)) {
    engine::Log::error(replaced(kShowAchievements.notSupported, shown), this);
    co_return;
  }
  if (debugLog) engine::Log::info(kShowAchievements.started, this);
  auto response = std::make_shared<Response>();
  // The response is captured by reference, which is enough because callOrRefuse runs the lambda
  // before returning; the back end receives the shared pointer.
  callOrRefuse(response, [&] { impl->showAchievements(response); });
  co_await *response;
  if (!self) co_return;
  if (response->result() == CallResult::Error)
    engine::Log::error(replaced(kShowAchievements.failed, shown), this);
  else if (debugLog)
    engine::Log::info(kShowAchievements.succeeded, this);
}

// The id is taken by value because the coroutine may go on after the caller's string has gone.
engine::Task<void> GamersNetwork::showLeaderboardAsync(std::string leaderboardId) {
  engine::Ref<GamersNetwork> self(this);
  if (!leaderboardsEnabled_) co_return;
  co_await initializeAsync(false);
  if (!self || systemState() != SystemState::Initialized) co_return;
  auto impl = implementation;
  const std::string shown = shownImplementation();
  if (!hasAnyFeature(impl->supportedFeatures(), kShowLeaderboards.feature)) {
    engine::Log::error(replaced(kShowLeaderboards.notSupported, shown), this);
    co_return;
  }
  std::string remote;
  // A blank id skips the lookup and its error log. Blank, unknown and unmapped ids all reach the
  // back end as an empty remote id.
  if (!isBlank(leaderboardId))
    if (auto board = getLeaderboard(leaderboardId)) remote = board->remoteId(*impl).value_or("");
  if (debugLog) engine::Log::info(kShowLeaderboards.started, this);
  auto response = std::make_shared<Response>();
  callOrRefuse(response, [&] { impl->showLeaderboard(remote, response); });
  co_await *response;
  if (!self) co_return;
  if (response->result() == CallResult::Error)
    engine::Log::error(replaced(kShowLeaderboards.failed, shown), this);
  else if (debugLog)
    engine::Log::info(kShowLeaderboards.succeeded, this);
}

void GamersNetwork::ResetAchievements() {
  if (doesSingletonInstanceExist(false)) engine::detach(instance()->resetAchievementsAsync(), instance());
}
void GamersNetwork::ShowAchievements() {
  if (doesSingletonInstanceExist(false)) engine::detach(instance()->showAchievementsAsync(), instance());
}
void GamersNetwork::ShowLeaderboard(const std::string& leaderboardId) {
  if (doesSingletonInstanceExist(false)) engine::detach(instance()->showLeaderboardAsync(leaderboardId), instance());
}
void GamersNetwork::Logout() {
  if (doesSingletonInstanceExist(false)) engine::detach(instance()->logoutAsync(), instance());
}

// --- console activities ---

void GamersNetwork::reportActivity(const GameSDK::Levels::Activity& activity) {
  using State = GameSDK::Levels::Activity::State;
  using In = GameSDK::Levels::Activity::Outcome;
  // One record is kept per activity id and reused, which lets enqueue recognise an activity that
  // is already waiting.
  std::shared_ptr<Activity> record;
  for (const auto& a : activities_)
    if (a->activityId() == activity.activityId) record = a;
  if (!record) record = activities_.emplace_back(std::make_shared<Activity>(activity.activityId));
  record->setState(activity.state == State::Started ? Activity::ActivityState::Started
                   : activity.state == State::Ended ? Activity::ActivityState::Ended
                                                     : Activity::ActivityState::NotStarted);
  // Any outcome other than FAILED or ABANDONED is recorded as COMPLETED, including for an activity
  // that has only started; the state is what tells them apart.
  record->setOutcome(activity.outcome == In::FAILED      ? Activity::Outcome::FAILED
                     : activity.outcome == In::ABANDONED ? Activity::Outcome::ABANDONED
                                                         : Activity::Outcome::COMPLETED);
  reportCustomReportable(record);
}

bool GamersNetwork::resetActivities() {
  // Activities can be reset on the PS5 back end only; with another one, or none, the cast gives
  // null and the answer is false.
  auto ps5 = std::dynamic_pointer_cast<GamersNetworkImplementation_PS5>(implementation);
  if (!ps5) return false;
  auto response = std::make_shared<Response>();
  callOrRefuse(response, [&] { ps5->resetActivities(response); });
  // Does not wait: true means the back end answered during the call, with whatever result. A throw
  // counts as well, since callOrRefuse turns it into Error.
  return response->result() != CallResult::Working;
}

}  // namespace Vt::GamersNetwork
