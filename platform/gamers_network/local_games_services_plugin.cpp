/*
 * Plays the part of an online games service using a single JSON file on disk. Requests for
 * sign-in, unlocks, steps and scores are queued on the main thread and answered later through
 * events, with an optional delay and random failures to imitate a real service. Whether the player
 * is signed in is checked when a queued request runs, not when it is made. A change is made on a
 * copy of the store, written to disk, and only then taken into memory, so memory never runs ahead
 * of the file.
 */
#include "platform/gamers_network/local_games_services_plugin.h"

#include <nlohmann/json.hpp>

#include "engine/assets/atomic_file.h"
#include "engine/async/main_thread_queue.h"
#include "engine/base/log.h"
#include "platform/gamers_network/local_games_screen.h"

namespace Vt::GamersNetwork {

namespace {
constexpr const char* kTag = "[LocalGamesServicesPlugin] ";
// Far above any store of this game's few records.
constexpr std::size_t kMaxFileBytes = 1024u * 1024u;
}  // namespace

// Reads the store from disk before returning, so saved progress is available at once. The random
// generator is seeded here only; changing the seed in the options later has no effect.
LocalGamesServicesPlugin::LocalGamesServicesPlugin(std::filesystem::path folder,
                                                   std::vector<LocalAchievementDefinition> achievements,
                                                   std::vector<LocalLeaderboardDefinition> leaderboards,
                                                   LocalGamesServicesOptions opts, std::string playerName)
    : options(opts),
      openScreen(openLocalGamesScreen),
      file_(std::move(folder) / kFileName),
      achievements_(std::move(achievements)),
      leaderboards_(std::move(leaderboards)),
      playerName_(std::move(playerName)),
      random_(opts.seed) {
  load();
}

// Queued requests still hold this object's address. Clearing the flag makes them do nothing when
// their turn comes, as they are not taken out of the queue.
LocalGamesServicesPlugin::~LocalGamesServicesPlugin() { *alive_ = false; }

// Writes all sections even when empty, as [] or {}. The ordered JSON type keeps the keys in the
// order they are added here, with the version first.
std::string LocalGamesServicesPlugin::format(const LocalGamesStore& store) {
  nlohmann::ordered_json j;
  j["version"] = 1;
  j["unlocked"] = nlohmann::json::array();
  for (const auto& id : store.unlocked) j["unlocked"].push_back(id);
  j["steps"] = nlohmann::json::object();
  for (const auto& [id, n] : store.steps) j["steps"][id] = n;
  j["scores"] = nlohmann::json::object();
  for (const auto& [id, s] : store.scores) j["scores"][id] = s;
  return j.dump(1) + "\n";
}

// All or nothing: one value of the wrong type rejects the whole text. A missing section counts as
// empty, and unknown keys are ignored and so vanish with the next write. Ids are not compared with
// the definitions, so entries for ids no longer defined are kept.
std::optional<LocalGamesStore> LocalGamesServicesPlugin::parse(const std::string& text) {
  // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  // Any version but 1 is refused, and load() then moves the file aside. A new format must still
  // accept 1 here or players lose their progress.
  if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int>() != 1) return std::nullopt;
  LocalGamesStore s;
  if (auto it = j.find("unlocked"); it != j.end()) {
    if (!it->is_array()) return std::nullopt;
    for (const auto& id : *it) {
      if (!id.is_string()) return std::nullopt;
      s.unlocked.insert(id.get<std::string>());
    }
  }
  if (auto it = j.find("steps"); it != j.end()) {
    if (!it->is_object()) return std::nullopt;
    for (const auto& [id, n] : it->items()) {
      if (!n.is_number_integer()) return std::nullopt;
      // Read as 64 bits before the range check, because narrowing first could turn 4294967297 into
      // a harmless-looking 1.
      const auto v = n.get<std::int64_t>();
      if (v < 0 || v > 1'000'000) return std::nullopt;
      s.steps[id] = static_cast<std::int32_t>(v);
    }
  }
  if (auto it = j.find("scores"); it != j.end()) {
    if (!it->is_object()) return std::nullopt;
    for (const auto& [id, n] : it->items()) {
      if (!n.is_number_integer()) return std::nullopt;
      s.scores[id] = n.get<std::int64_t>();
    }
  }
  return s;
}

bool LocalGamesServicesPlugin::write(const std::filesystem::path& file, const LocalGamesStore& store) {
  // Mode 0600 lets only the file's owner read and write it. The whole store is written each time,
  // not just the change.
  const engine::AtomicWriteResult r = engine::writeFileAtomically(file, format(store), 0600);
  if (!r) engine::Log::error(std::string(kTag) + "Could not write " + file.filename().string() + ": " + r.error);
  return r.ok;
}

void LocalGamesServicesPlugin::load() {
  std::error_code ec;
  // No file is the normal first start and is not logged. Looking at the link itself means a
  // dangling symbolic link counts as present and is not mistaken for a first start.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return;
  std::string error;
  std::optional<std::string> text = engine::readWholeFile(file_, &error, kMaxFileBytes);
  std::optional<LocalGamesStore> parsed = text ? parse(*text) : std::nullopt;
  if (parsed) {
    store_ = std::move(*parsed);
    return;
  }
  // Keep the damaged file for the player, under the first free name, and start empty.
  std::filesystem::path aside = file_;
  aside += ".corrupt";
  // Tries ".corrupt", then ".corrupt.2", ".corrupt.3" and so on, so that files kept earlier are
  // not overwritten by the rename.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
    aside = file_;
    aside += ".corrupt." + std::to_string(n);
  }
  // The error code form does not throw; a failed move only changes the wording of the log line,
  // and the store starts empty either way.
  std::filesystem::rename(file_, aside, ec);
  engine::Log::error(std::string(kTag) + "The file " + file_.filename().string() + " could not be read" +
                     (error.empty() ? std::string() : " (" + error + ")") + "; " +
                     (ec ? "it could not be moved aside" : "it was kept as " + aside.filename().string()) +
                     " and the achievements and scores start empty.");
  store_ = {};
}

// Answers go through the queue even without a delay, so a caller can finish its own bookkeeping
// before the event arrives. The wrapper checks the alive flag first, since the function passed in
// usually uses this object.
void LocalGamesServicesPlugin::later(std::function<void()> fn) {
  std::weak_ptr<bool> alive = alive_;
  auto run = [alive, fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  };
  engine::MainThreadQueue& q = engine::MainThreadQueue::main();
  if (options.answerDelaySeconds <= 0)
    q.post(std::move(run));
  else
    q.postAtRealTime(q.now() + options.answerDelaySeconds, std::move(run));
}

bool LocalGamesServicesPlugin::failsNow() {
  if (options.failureRate <= 0) return false;
  // Draws lie from 0 up to but not including 1: with a rate of 0.25 a draw of 0.1 fails and 0.6
  // passes, and a rate of 1 fails every time. A rate of 0 returns earlier and uses up no random
  // number.
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < options.failureRate;
}

// The first match wins if an id is defined twice. The pointer leads into the vector of
// definitions, so it holds only while that vector is unchanged.
const LocalAchievementDefinition* LocalGamesServicesPlugin::achievement(const std::string& id) const {
  for (const auto& a : achievements_)
    if (a.id == id) return &a;
  return nullptr;
}

const LocalLeaderboardDefinition* LocalGamesServicesPlugin::leaderboard(const std::string& id) const {
  for (const auto& b : leaderboards_)
    if (b.id == id) return &b;
  return nullptr;
}

void LocalGamesServicesPlugin::signInSilently() {
  later([this] {
    // Set before the event, so listeners already run in the signed-in state. Sign-in does not
    // consult the failure rate.
    signedIn_ = true;
    authenticationSucceeded(playerId());
  });
}

void LocalGamesServicesPlugin::signInInteractive() {
  later([this] {
    signedIn_ = true;
    authenticationSucceeded(playerId());
  });
}

void LocalGamesServicesPlugin::signOut() {
  if (!signedIn_) return;
  // Takes effect at once, so requests still waiting in the queue fail as "not signed in" when they
  // run.
  signedIn_ = false;
}

// Answers directly from memory, signed in or not, so requests still queued are not reflected. An
// achievement of 10 steps with 4 saved gives type 1, state 1 and 4 completed steps.
std::vector<PluginAchievement> LocalGamesServicesPlugin::achievementMetadata() {
  std::vector<PluginAchievement> out;
  for (const auto& a : achievements_) {
    PluginAchievement e;
    e.id = a.id;
    e.state = store_.unlocked.count(a.id) ? 0 : 1;
    e.type = a.totalSteps > 0 ? 1 : 0;
    e.totalSteps = a.totalSteps;
    auto it = store_.steps.find(a.id);
    e.completedSteps = it == store_.steps.end() ? 0 : it->second;
    out.push_back(e);
  }
  return out;
}

void LocalGamesServicesPlugin::unlockAchievement(const std::string& id, bool) {
  later([this, id] {
    const LocalAchievementDefinition* a = achievement(id);
    // The order matters: a random number is drawn only for a known id while signed in, and the
    // message below tests the same causes in the same order.
    if (!a || !signedIn_ || failsNow()) {
      unlockFailed(id, !a ? "unknown achievement" : !signedIn_ ? "not signed in" : "service unavailable");
      return;
    }
    // Taken before the insert. Unlocking again still succeeds, but reports false.
    const bool newly = !store_.unlocked.count(id);
    LocalGamesStore next = store_;
    next.unlocked.insert(id);
    // Fills up the steps so that an incremental achievement unlocked directly also shows as
    // complete.
    if (a->totalSteps > 0) next.steps[id] = a->totalSteps;
    // Confirmed only once it is on disk.
    if (!write(file_, next)) {
      unlockFailed(id, "not saved");
      return;
    }
    store_ = std::move(next);
    unlockSucceeded(id, newly);
  });
}

void LocalGamesServicesPlugin::incrementAchievement(const std::string& id, std::int32_t steps) {
  later([this, id, steps] {
    const LocalAchievementDefinition* a = achievement(id);
    // The null test must come first, as the next test reads through the pointer.
    if (!a || a->totalSteps <= 0 || steps < 1 || !signedIn_ || failsNow()) {
      incrementFailed(id, !a || a->totalSteps <= 0 ? "unknown incremental achievement"
                          : !signedIn_           ? "not signed in"
                                                 : "service unavailable");
      return;
    }
    LocalGamesStore next = store_;
    // Creates a 0 entry for a first increment, but only in the copy, so a failed write leaves no
    // trace.
    const std::int32_t before = next.steps[id];
    // Added in 64 bits so that a huge step count cannot overflow, then capped at the goal: 8 saved
    // plus 5 with a goal of 10 gives 10 and unlocks.
    const std::int32_t now = static_cast<std::int32_t>(std::min<std::int64_t>(a->totalSteps, std::int64_t{before} + steps));
    next.steps[id] = now;
    const bool newly = now >= a->totalSteps && !next.unlocked.count(id);
    if (now >= a->totalSteps) next.unlocked.insert(id);
    if (!write(file_, next)) {
      incrementFailed(id, "not saved");
      return;
    }
    store_ = std::move(next);
    incrementSucceeded(id, newly);
  });
}

void LocalGamesServicesPlugin::submitScore(const std::string& boardId, std::int64_t score, const std::string&) {
  later([this, boardId, score] {
    const LocalLeaderboardDefinition* b = leaderboard(boardId);
    if (!b || !signedIn_ || failsNow()) {
      submitScoreFailed(boardId, !b ? "unknown leaderboard" : !signedIn_ ? "not signed in" : "service unavailable");
      return;
    }
    LocalGamesStore next = store_;
    auto it = next.scores.find(boardId);
    // A first score always counts as better, and an equal one never does. With 120 stored and
    // lowerIsBetter set, 100 replaces it and 130 does not.
    const bool better = it == next.scores.end() || (b->lowerIsBetter ? score < it->second : score > it->second);
    if (better) next.scores[boardId] = score;
    // A score that is no improvement skips the disk and still succeeds, with newBest "false" and
    // the old best.
    if (better && !write(file_, next)) {
      submitScoreFailed(boardId, "not saved");
      return;
    }
    store_ = std::move(next);
    std::map<std::string, std::string> result{{"newBest", better ? "true" : "false"},
                                              {"best", std::to_string(store_.scores[boardId])}};
    submitScoreSucceeded(boardId, result);
  });
}

void LocalGamesServicesPlugin::showAchievementsScreen() {
  // An empty openScreen turns the three views into no-ops. Otherwise the screen opens at once,
  // without the queue or a sign-in check.
  if (openScreen) openScreen(*this, Screen::Achievements, "");
}
void LocalGamesServicesPlugin::showLeaderboardsScreen() {
  if (openScreen) openScreen(*this, Screen::Leaderboards, "");
}
void LocalGamesServicesPlugin::showLeaderboardScreen(const std::string& boardId) {
  if (openScreen) openScreen(*this, Screen::Leaderboard, boardId);
}

}  // namespace Vt::GamersNetwork
