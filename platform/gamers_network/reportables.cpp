/*
 * Sends locally kept progress to a back end and remembers what the back end has confirmed. Each
 * record pairs a local value with a remote one: report() answers at once when they match or the
 * report is not allowed, and otherwise marks the record as reporting and starts send(). send()
 * works on a snapshot, waits for the back end's answer, clears the mark and takes the snapshot
 * over as the remote value only on Ok. reset() waits for a running send() before it returns both
 * sides to their starting values.
 */
#include "platform/gamers_network/reportables.h"

#include "core/app/config_essentials.h"
#include "engine/base/log.h"
#include "levels/achievements/games_service.h"
#include "utils/string_helper.h"

namespace Vt::GamersNetwork {

namespace {

std::string quoted(const std::string& s) { return Essentials::StringHelper::quoted(std::string_view(s)); }

// The line is made only when it is logged: reports are frequent, debug logging is rare.
template <class Line>
void verbose(Line&& line) {
  if (gamersNetworkDebugLog()) engine::Log::info(std::string(line()));
}

// canRetry is set before the result, because setResult may wake a caller that reads it. True is
// passed only when the back end was called and answered something other than Ok.
void fail(const std::shared_ptr<Response_Report>& response, bool canRetry) {
  response->canRetry = canRetry;
  response->setResult(CallResult::Error);
}

// The record's remote id for this back end, or null when it has none (no copy per report).
const std::string* usableIdOf(const RemoteIds& ids, const IGamersNetworkImplementation& implementation) {
  // The pointer leads into the record's own map and is good only while that entry stays unchanged,
  // so it must be copied before any wait.
  auto it = ids.find(implementation.implementationId());
  if (it == ids.end() || isBlank(it->second)) return nullptr;
  return &it->second;
}

std::optional<std::string> usableId(const RemoteIds& ids, const IGamersNetworkImplementation& implementation) {
  const std::string* id = usableIdOf(ids, implementation);
  if (!id) return std::nullopt;
  return *id;
}

// Calls the back end; a back end that raises instead of answering counts as a refusal.
template <class Call>
bool callBackEnd(Call&& call) {
  try {
    call();
    return true;
  } catch (...) {
    engine::Log::exception(std::current_exception());
    return false;
  }
}

// Waits for the back end's answer; false when it raised.
template <class Call>
engine::Task<bool> answered(std::shared_ptr<Response> own, Call call) {
  // After a raise the response may stay without a result, and waiting for it could last forever.
  // The callables passed in capture the caller's locals by reference; this works because the
  // caller is suspended, with its frame intact, until this task ends.
  if (!callBackEnd(call)) co_return false;
  co_await *own;
  co_return true;
}

}  // namespace

// --- Achievement ---

void Achievement::setPercent(float value) {
  // Progress only rises: after 60, a 40 is dropped. Written as a negated comparison so that NaN is
  // dropped too. An equal value passes and still marks the record as changed.
  if (!(value >= percent_)) return;
  percent_ = value;
  setChanged();
}

bool Achievement::isAchievementOfImplementation(const IGamersNetworkImplementation& implementation,
                                                const std::string& remoteAchievementId) const {
  auto it = remoteAchievementIds.find(implementation.implementationId());
  return it != remoteAchievementIds.end() && it->second == remoteAchievementId;
}

std::optional<std::string> Achievement::remoteAchievementIdOf(const IGamersNetworkImplementation& implementation) const {
  return usableId(remoteAchievementIds, implementation);
}

bool Achievement::upToDate(const IGamersNetworkImplementation& implementation) const {
  // As report() would find it: valid, with a remote id, and no progress to send.
  return !isReporting_ && !invalid_ && usableIdOf(remoteAchievementIds, implementation) &&
         (percent_ == remotePercent || percent_ < 0);
}

// Filters in a fixed order: invalid record, missing remote id, nothing new, report already
// running. A value the platform already has is therefore answered Ok even during a running report.
void Achievement::report(std::shared_ptr<IGamersNetworkImplementation> implementation,
                         std::shared_ptr<Response_Report> response) {
  // The platform already has it complete: no first-time event any more.
  if (remotePercent == 100.0f) firstTimeAchievedCalled_ = true;
  if (invalid_) return fail(response, false);
  const std::string* remote = usableIdOf(remoteAchievementIds, *implementation);
  if (!remote) {
    engine::Log::error("[GamersNetworkAchievement] Achievement with id " + quoted(achievementId_) +
                       " has no remoteAchievementId defined for implementation " +
                       quoted(implementation->implementationId()) + "!");
    // Remembered so that later reports fail at the check above without logging again; reset()
    // lifts it.
    invalid_ = true;
    return fail(response, false);
  }
  // No progress yet (never reported, or reset) is nothing to send.
  if (percent_ == remotePercent || percent_ < 0) {
    verbose([&] {
      return "[GamersNetworkAchievement] Skipped reporting achievement with id " + quoted(achievementId_) +
             " because Percent == RemotePercent!";
    });
    response->setResult(CallResult::Ok);
    return;
  }
  // The running send() works on its snapshot and will not pick up a newer value, so the caller has
  // to report again after it ends.
  if (isReporting_) {
    engine::Log::error("[GamersNetworkAchievement] Trying to report achievement " + quoted(achievementId_) +
                       " which already gets reported!");
    return fail(response, false);
  }
  // Raised before sending, so it does not depend on the back end's answer. The flag is set first
  // and stays set, so a repeat after a refusal does not raise the event again.
  if (percent_ == 100.0f && !firstTimeAchievedCalled_) {
    firstTimeAchievedCalled_ = true;
    GameSDK::Levels::GamesService::AchievementFirstTimeAchieved(achievementId_);
  }
  // Set before send() starts, so a second report() is refused from here on. The remote id is
  // passed by value and so no longer depends on the map.
  isReporting_ = true;
  engine::detach(send(std::move(implementation), std::move(response), *remote));
}

engine::Task<void> Achievement::send(std::shared_ptr<IGamersNetworkImplementation> implementation,
                                     std::shared_ptr<Response_Report> response, std::string remoteId) {
  // The task is detached, so this reference keeps the record alive until the answer arrives.
  auto self = shared_from_this();
  // percent_ may rise during the wait. If 40 is sent and 60 is set meanwhile, remotePercent
  // becomes 40 and the next report sends 60.
  const float value = percent_;
  verbose([&] {
    return "[GamersNetworkAchievement] Reporting achievement " + quoted(achievementId_) + " - (" +
           Essentials::toText(value) + "%) to implementation " + quoted(implementation->toString());
  });
  auto own = std::make_shared<Response>();
  const bool ok = co_await answered(own, [&] { implementation->reportAchievement(remoteId, value, own); });
  // Cleared before the response is answered on each path, so a caller woken by the answer can
  // report again at once.
  isReporting_ = false;
  if (!ok) co_return fail(response, false);
  if (own->result() != CallResult::Ok) co_return fail(response, true);
  remotePercent = value;
  response->setResult(CallResult::Ok);
}

// Waits for a running send() to end; otherwise its answer would write the old value into
// remotePercent after the reset.
engine::Task<void> Achievement::reset() {
  auto self = shared_from_this();
  while (isReporting_) co_await engine::nextFrame();
  // Below zero means no progress: report() sends nothing for it, and setPercent() accepts 0 or
  // more afterwards.
  percent_ = -1;
  remotePercent = 0;
  firstTimeAchievedCalled_ = false;
  invalid_ = false;
  setChanged();
}

// --- Leaderboard ---

void Leaderboard::setScore(std::int64_t value) {
  switch (leaderboardType) {
    case LeaderboardType::Lowest_Is_Better:
      if (score_ != -1 && value > score_) return;
      break;
    case LeaderboardType::Higher_Is_Better:
      if (value < score_) return;
      break;
    default:
      break;
  }
  score_ = value;
  setChanged();
}

std::optional<std::string> Leaderboard::remoteLeaderboardIdOf(const IGamersNetworkImplementation& implementation) const {
  return usableId(remoteLeaderboardIds, implementation);
}

// Returns the entry as it stands, even when blank, whereas remoteLeaderboardIdOf() treats a blank
// id as none.
std::optional<std::string> Leaderboard::remoteId(const IGamersNetworkImplementation& implementation) const {
  auto it = remoteLeaderboardIds.find(implementation.implementationId());
  if (it == remoteLeaderboardIds.end()) return std::nullopt;
  return it->second;
}

// Applies the same checks as Achievement::report(), then two of its own: a minimum score and the
// debug build.
void Leaderboard::report(std::shared_ptr<IGamersNetworkImplementation> implementation,
                         std::shared_ptr<Response_Report> response) {
  if (invalid_) return fail(response, false);
  const std::string* remote = usableIdOf(remoteLeaderboardIds, *implementation);
  if (!remote) {
    engine::Log::error("[GamersNetworkLeaderboard] Leaderboard with id " + quoted(leaderboardId_) +
                       " has no remoteLeaderboardId defined for implementation " +
                       quoted(implementation->implementationId()) + "!");
    invalid_ = true;
    return fail(response, false);
  }
  if (score_ == remoteScore) {
    verbose([&] {
      return "[GamersNetworkAchievement] Skipped reporting leaderboard with id " + quoted(leaderboardId_) +
             " and score " + quoted(std::to_string(score_)) + " because Score == RemoteScore.";
    });
    response->setResult(CallResult::Ok);
    return;
  }
  if (isReporting_) {
    engine::Log::error("[GamersNetworkLeaderboard] Trying to report score to leaderboard " + leaderboardId_ +
                       " which already gets reported!");
    return fail(response, false);
  }
  // Answered Ok without touching remoteScore, so the score still counts as unsent and is tested
  // again by the next report.
  if (score_ < static_cast<std::int64_t>(minReportScore)) {
    response->setResult(CallResult::Ok);
    return;
  }
  isReporting_ = true;
  // Debug builds send no scores. The mark is taken back before the answer, and remoteScore stays
  // as it was.
  if (Essentials::Config_Essentials::debugBuild()) {
    engine::Log::info("[GamersNetworkLeaderboard] Reporting leaderboard is disabled in DEBUG build!");
    isReporting_ = false;
    response->setResult(CallResult::Ok);
    return;
  }
  engine::detach(send(std::move(implementation), std::move(response), *remote));
}

engine::Task<void> Leaderboard::send(std::shared_ptr<IGamersNetworkImplementation> implementation,
                                     std::shared_ptr<Response_Report> response, std::string remoteId) {
  auto self = shared_from_this();
  // Snapshot: a better score set during the wait differs from the remoteScore stored below and
  // goes out with the next report.
  const std::int64_t value = score_;
  verbose([&] {
    return "[GamersNetworkLeaderboard] Reporting leaderboard with id " + quoted(leaderboardId_) + " and score " +
           quoted(std::to_string(value)) + " to implementation " + quoted(implementation->toString());
  });
  auto own = std::make_shared<Response>();
  const bool ok = co_await answered(own, [&] { implementation->reportLeaderboardScore(remoteId, value, own); });
  isReporting_ = false;
  if (!ok) co_return fail(response, false);
  if (own->result() != CallResult::Ok) co_return fail(response, true);
  remoteScore = value;
  response->setResult(CallResult::Ok);
}

engine::Task<void> Leaderboard::reset() {
  auto self = shared_from_this();
  while (isReporting_) co_await engine::nextFrame();
  // Both sides become -1, so a report before the next score finds them equal and sends nothing.
  score_ = -1;
  remoteScore = -1;
  invalid_ = false;
  setChanged();
}

// --- GDKStat ---

void GDKStat::setPayload(std::optional<std::string> value) {
  // No payload and an empty text count as different values here, although send() passes both on as
  // an empty text.
  if (value == payload_) return;
  payload_ = std::move(value);
  setChanged();
}

// Works with the GDK back end only; the cast yields null for any other, and also for a null
// pointer, and the report then fails without a retry.
void GDKStat::report(std::shared_ptr<IGamersNetworkImplementation> implementation,
                     std::shared_ptr<Response_Report> response) {
  auto gdk = std::dynamic_pointer_cast<GamersNetworkImplementation_GDK>(implementation);
  if (!gdk) {
    engine::Log::error("[GDKStat] GDKStats can only be used in combination with GamersNetworkImplementation_GDK");
    return fail(response, false);
  }
  if (payload_ == remotePayload) {
    verbose([&] { return "[GDKStat] Skipped reporting Stat because Payload == RemotePayload!"; });
    response->setResult(CallResult::Ok);
    return;
  }
  if (isReporting_) {
    engine::Log::error("[GDKStat] Trying to report Stat which already gets reported!");
    return fail(response, false);
  }
  isReporting_ = true;
  engine::detach(send(std::move(gdk), std::move(response)));
}

engine::Task<void> GDKStat::send(std::shared_ptr<GamersNetworkImplementation_GDK> gdk,
                                 std::shared_ptr<Response_Report> response) {
  auto self = shared_from_this();
  // Kept as an optional, so remotePayload later records whether there was a payload at all;
  // value_or only shapes what is sent.
  const std::optional<std::string> value = payload_;
  verbose([&] { return "[GDKStat] Reporting Stat."; });
  auto own = std::make_shared<Response>();
  const bool ok = co_await answered(own, [&] { gdk->reportCustomPayload(statEventName_, value.value_or(""), own); });
  isReporting_ = false;
  if (!ok) co_return fail(response, false);
  if (own->result() != CallResult::Ok) co_return fail(response, true);
  remotePayload = value;
  response->setResult(CallResult::Ok);
}

// Waits first, so that the answer to a running report cannot refill remotePayload after it was
// emptied.
engine::Task<void> GDKStat::reset() {
  auto self = shared_from_this();
  while (isReporting_) co_await engine::nextFrame();
  payload_.reset();
  remotePayload.reset();
  setChanged();
}

// --- Activity ---

const char* activityStateName(Activity::ActivityState state) {
  switch (state) {
    case Activity::ActivityState::NotStarted: return "NotStarted";
    case Activity::ActivityState::Started: return "Started";
    case Activity::ActivityState::Ended: return "Ended";
    case Activity::ActivityState::Abandoned: return "Abandoned";
  }
  return "Unknown";
}

// Any state may follow any other; only a real change marks the record.
void Activity::setState(ActivityState value) {
  if (value == state_) return;
  state_ = value;
  setChanged();
}

void Activity::setOutcome(Outcome value) {
  if (value == outcome_) return;
  outcome_ = value;
  setChanged();
}

// Needs the PS5 back end, checked by the cast. State and outcome are compared as a pair, so a
// change of either one alone counts as something to send.
void Activity::report(std::shared_ptr<IGamersNetworkImplementation> implementation,
                      std::shared_ptr<Response_Report> response) {
  auto ps5 = std::dynamic_pointer_cast<GamersNetworkImplementation_PS5>(implementation);
  if (!ps5) {
    engine::Log::error("[Activity] Activity can only be used in combination with GamersNetworkImplementation_PS5");
    return fail(response, false);
  }
  if (state_ == remoteState && outcome_ == remoteOutcome) {
    verbose([] {
      return "[Activity] Skipped reporting Activity because State == RemoteState && Outcome == RemoteOutcome!";
    });
    response->setResult(CallResult::Ok);
    return;
  }
  if (isReporting_) {
    engine::Log::error("[Activity] Trying to report Activity which already gets reported!");
    return fail(response, false);
  }
  isReporting_ = true;
  engine::detach(send(std::move(ps5), std::move(response)));
}

engine::Task<void> Activity::send(std::shared_ptr<GamersNetworkImplementation_PS5> ps5,
                                  std::shared_ptr<Response_Report> response) {
  auto self = shared_from_this();
  // Both values are copied before the wait, so that the remote pair stored at the end is the one
  // that was current when the call was made, even if the record has moved on.
  const ActivityState state = state_;
  const Outcome outcome = outcome_;
  auto own = std::make_shared<Response>();
  bool ok = true;
  switch (state) {
    case ActivityState::Started:
      verbose([&] { return "[Activity] Reporting Activity start " + quoted(activityId_) + "."; });
      ok = co_await answered(own, [&] { ps5->startActivity(activityId_, own); });
      break;
    case ActivityState::Ended:
      verbose([&] { return "[Activity] Reporting Activity end " + quoted(activityId_) + "."; });
      // Only the end carries the outcome; a start sends the id alone.
      ok = co_await answered(own, [&] { ps5->endActivity(activityId_, outcome, own); });
      break;
    case ActivityState::Abandoned:
      // There is no platform call for it: answered at once, never sent again.
      verbose([&] { return "[Activity] Reporting Activity abandoned " + quoted(activityId_) + ". (NOT IMPLEMENTED)"; });
      ok = false;
      break;
    // NotStarted lands here, for instance when setState() goes back to it after a reported start.
    // No call is made and the report fails without a retry.
    default:
      engine::Log::error(std::string("[Activity] Reporting Activity with State ") +
                         quoted(std::string(activityStateName(state))) + " not allowed!");
      ok = false;
      break;
  }
  isReporting_ = false;
  // Must come before the result is read: in the branches that made no call, own has not been
  // answered.
  if (!ok) co_return fail(response, false);
  if (own->result() != CallResult::Ok) co_return fail(response, true);
  remoteState = state;
  remoteOutcome = outcome;
  response->setResult(CallResult::Ok);
}

// Waits for a running send(), then sets both pairs to the same starting values, so a report right
// after it finds nothing to send.
engine::Task<void> Activity::reset() {
  auto self = shared_from_this();
  while (isReporting_) co_await engine::nextFrame();
  state_ = ActivityState::NotStarted;
  outcome_ = Outcome::COMPLETED;
  remoteState = ActivityState::NotStarted;
  remoteOutcome = Outcome::COMPLETED;
  setChanged();
}

}  // namespace Vt::GamersNetwork
