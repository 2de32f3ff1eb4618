/*
 * Answers back-end requests on the spot from a table of results handed over at construction;
 * nothing here starts work or changes state between calls. The constructors below supply the
 * identity strings and that table, and the shared methods pass the matching entry to the response.
 * Feature bits are only reported and do not steer the answers: in the shared methods a separate
 * flag decides whether the reset and the views answer or raise.
 */
#include "platform/gamers_network/inert_implementations.h"

#include "engine/base/exceptions.h"

namespace Vt::GamersNetwork {

namespace {
constexpr CallResult Ok = CallResult::Ok;
constexpr CallResult Err = CallResult::Error;

// Lets a table give combined bits as one number: 10 is 2 + 8, so NativeShowAchievements and
// UserInformation.
Features features(std::int32_t bits) { return static_cast<Features>(bits); }
}  // namespace

void InertImplementation::initialize(bool, std::shared_ptr<Response_Initialize> response) {
  response->setResult(answers_.initialize);
}

void InertImplementation::loadAchievements(std::shared_ptr<Response_Achievements> response) {
  // The list goes in before the result is set, so whoever reacts to Ok finds it there. It is empty
  // but present; on Error the optional stays without a value.
  if (answers_.loadAchievements == Ok) response->data = std::vector<AchievementRemoteData>{};
  response->setResult(answers_.loadAchievements);
}

void InertImplementation::resetAchievements(ResponsePtr response) {
  // With the flag off the base version raises and the response is never completed. The two views
  // below work the same way.
  if (!answers_.answerViews) return GamersNetworkImplementationBase::resetAchievements(response);
  response->setResult(Err);
}
void InertImplementation::showAchievements(ResponsePtr response) {
  if (!answers_.answerViews) return GamersNetworkImplementationBase::showAchievements(response);
  response->setResult(Err);
}
void InertImplementation::showLeaderboard(const std::string& id, ResponsePtr response) {
  if (!answers_.answerViews) return GamersNetworkImplementationBase::showLeaderboard(id, response);
  response->setResult(Err);
}

// The table is filled by position: features, initialize, deInitialize, loadAchievements,
// reportAchievement, reportLeaderboardScore, answerViews. A field added in the middle of
// FixedAnswers would shift the meaning of all the tables here.
GamersNetworkImplementation_Debug::GamersNetworkImplementation_Debug()
    : InertImplementation("Debug", "GamersNetwork Debug Implementation", "Vt.GamersNetwork.GamersNetworkImplementation_Debug",
                          {features(0), Ok, Ok, Ok, Ok, Ok, false}) {}

GamersNetworkImplementation_Epic::GamersNetworkImplementation_Epic()
    : InertImplementation("Epic", "Epic", "Vt.GamersNetwork.GamersNetworkImplementation_Epic",
                          {features(8), Err, Ok, Err, Err, Err, false}) {}

// Signing out answers Error here too, unlike in the Epic table above.
GamersNetworkImplementation_GDK::GamersNetworkImplementation_GDK()
    : InertImplementation("GDK", "GDK", "Vt.GamersNetwork.GamersNetworkImplementation_GDK",
                          {features(10), Err, Err, Err, Err, Err, false}) {}
void GamersNetworkImplementation_GDK::reportCustomPayload(const std::string&, const std::string&, ResponsePtr response) {
  response->setResult(Err);
}
void GamersNetworkImplementation_GDK::setRichPresence(const std::string&, ResponsePtr response) {
  response->setResult(Err);
}

GamersNetworkImplementation_GOG::GamersNetworkImplementation_GOG()
    : InertImplementation("GOG", "GOG", "Vt.GamersNetwork.GamersNetworkImplementation_GOG",
                          {features(9), Err, Ok, Err, Err, Err, false}) {}

// The id is open to the caller because records keep their remote ids under it. Bits 15 are 1 + 2 +
// 4 + 8, which is all but Logout, and the last flag makes the reset and the views complete with
// Error.
GamersNetworkImplementation_GameCenter::GamersNetworkImplementation_GameCenter(std::string implementationId)
    : InertImplementation(std::move(implementationId), "Game Center",
                          "Vt.GamersNetwork.GamersNetworkImplementation_GameCenter",
                          {features(15), Err, Err, Err, Err, Err, true}) {}

GamersNetworkImplementation_PS4::GamersNetworkImplementation_PS4()
    : InertImplementation("PS4", "PS4", "Vt.GamersNetwork.GamersNetworkImplementation_PS4",
                          {features(2), Err, Ok, Err, Err, Err, false}) {}

GamersNetworkImplementation_PS5::GamersNetworkImplementation_PS5()
    : InertImplementation("PS5", "PS5", "Vt.GamersNetwork.GamersNetworkImplementation_PS5",
                          {features(6), Err, Ok, Err, Err, Err, false}) {}
// This override wins over the table, so the table's entry for score reports is never used for this
// back end.
void GamersNetworkImplementation_PS5::reportLeaderboardScore(const std::string&, std::int64_t, ResponsePtr) {
  throw engine::NotImplementedError("The method or operation is not implemented.");
}
void GamersNetworkImplementation_PS5::startActivity(const std::string&, ResponsePtr response) { response->setResult(Err); }
void GamersNetworkImplementation_PS5::endActivity(const std::string&, ActivityOutcome, ResponsePtr response) {
  response->setResult(Err);
}
void GamersNetworkImplementation_PS5::resetActivities(ResponsePtr response) { response->setResult(Err); }

GamersNetworkImplementation_Steam::GamersNetworkImplementation_Steam()
    : InertImplementation("Steam", "Steam", "Vt.GamersNetwork.GamersNetworkImplementation_Steam",
                          {features(15), Err, Ok, Err, Err, Err, false}) {}

}  // namespace Vt::GamersNetwork
