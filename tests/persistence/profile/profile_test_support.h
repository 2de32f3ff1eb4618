// Test support for the profile: a local file system, the pause/quit coordinator, a
// ProfilesHandler, and section handlers that keep plain text and record what they were told.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app/app_state_handler.h"
#include "core/core_types.h"
#include "persistence/profile/a_profile_data_handler.h"
#include "persistence/profile/profile_storage.h"
#include "persistence/profile/profiles_handler.h"
#include "tests/persistence/filesystem/fs_test_support.h"

namespace profiletest {

using Vt::GameSDK::ProfileContainer;
using Vt::GameSDK::Profiles::AProfileDataHandler;
using Vt::GameSDK::Profiles::ProfilesHandler;
using Vt::GameSDK::Profiles::ProfileStorage;
using State = ProfilesHandler::State;

// A section holding text; what it was told is journaled as "<id>:<event>".
class TextSection : public AProfileDataHandler {
  // The string is the name that appears in the profile owner's error lines. The type has to be
  // added to each new app, which SetUp and reboot both do.
  ENGINE_TYPE(TextSection, "Tests.TextSection", AProfileDataHandler)

 public:
  // Decides which stored section is fed to this handler, so it has to be set before the handler
  // registers.
  std::string id = "Text";
  // No value means that the section stores none, which differs from an empty text.
  std::optional<std::string> text;
  // Not owned; null turns journaling off.
  std::vector<std::string>* journal = nullptr;
  bool failSerialize = false;
  // Makes serialize answer none while the text stays in memory, unlike failSerialize, which
  // throws.
  bool serializeNone = false;

  std::string profileDataHandlerId() const override { return id; }
  void createInitialProfile() override {
    text = "initial";
    note("initial");
  }
  void clearData() override {
    text = "cleared";
    note("clear");
  }
  Vt::Serializer::HostBytes serialize() override {
    // Thrown before the note, so a failed serialize leaves no journal entry.
    if (failSerialize) throw std::runtime_error("cannot serialize " + id);
    note("serialize");
    if (serializeNone || !text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
  }
  bool deserialize(const Vt::Serializer::HostBytes& data) override {
    // A section stored as none removes the text instead of leaving the old one, and is journaled
    // as "<id>:deserialize:none".
    text = data ? std::optional<std::string>(std::string(data->begin(), data->end())) : std::nullopt;
    note("deserialize:" + (text ? *text : std::string("none")));
    return true;
  }

 private:
  void note(const std::string& e) {
    if (journal) journal->push_back(id + ":" + e);
  }
};

// Uses the game's own writer, so the tests start from real profile bytes. Order and repeated ids
// are kept as given; a missing text becomes a none section, an empty text a section of zero bytes.
inline std::vector<std::uint8_t> profileBytes(const std::vector<std::pair<std::string, std::optional<std::string>>>& sections) {
  ProfileContainer c;
  for (const auto& [id, text] : sections)
    c.ProfileHandlersData.emplace_back(
        id, text ? Vt::Serializer::HostBytes(std::vector<std::uint8_t>(text->begin(), text->end())) : std::nullopt);
  std::vector<std::uint8_t> out;
  Vt::GameSDK::writeProfileFile(c, out);
  return out;
}

// The sections of a profile file as (id, text); fails the test when the file is unreadable.
inline std::vector<std::pair<std::string, std::optional<std::string>>> sectionsOf(const std::filesystem::path& p) {
  std::string raw = fstest::fileText(p);
  std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
  auto read = Vt::GameSDK::readProfileFile(bytes);
  EXPECT_TRUE(read.ok()) << p << " is not a readable profile";
  std::vector<std::pair<std::string, std::optional<std::string>>> out;
  // EXPECT_TRUE does not stop the function, so this return keeps the missing profile from being
  // dereferenced. The empty result equals Sections{}, so only the recorded failure tells the two
  // apart.
  if (!read.ok()) return out;
  for (const auto& s : read.profile->ProfileHandlersData)
    out.emplace_back(s.ProfileHandlerId, s.ProfileHandlerData
                                             ? std::optional<std::string>(std::string(s.ProfileHandlerData->begin(),
                                                                                      s.ProfileHandlerData->end()))
                                             : std::nullopt);
  return out;
}

using Sections = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The set-up leaves an app with its types and the pause coordinator but no profile owner, so a
// test can arrange files first and then call startProfiles. Sections come last, through
// makeSection.
class ProfileTest : public fstest::FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    // Types are registered before makeAppStateHandler, which adds one of them as a component.
    Vt::Essentials::registerCoreTypes(app().types());
    app().types().add<TextSection>();
    makeAppStateHandler();
  }

  // The coordinator that hands pause, resume and quit to the profile.
  Vt::Essentials::AppStateHandler& makeAppStateHandler() {
    auto& o = engine::SceneObject::create("AppStateHandler");
    auto& h = o.addComponent<Vt::Essentials::AppStateHandler>();
    step();
    return h;
  }


 public:
  // A fresh app on the same data folder, as after a restart.
  void reboot() {
    // Only the files carry over. The types are registered again for the new app before any
    // component is made, and components of the earlier app must not be used after this call.
    restartApp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    Vt::GameSDK::registerPersistenceTypes(app().types());
    Vt::Essentials::registerCoreTypes(app().types());
    app().types().add<TextSection>();
    startEmpty();
    makeAppStateHandler();
    journal.clear();
  }

  // The paths are public because case lambdas reach them through a ProfileTest reference.
  std::filesystem::path profilePath() const { return dataDir() / "Profile.dat"; }
  std::filesystem::path backupPath() const { return dataDir() / "Profile.dat.bak"; }
  std::filesystem::path corruptPath() const { return dataDir() / "Profile.dat.corrupt"; }
  void putProfile(const Sections& sections, const std::filesystem::path& p) {
    auto bytes = profileBytes(sections);
    fstest::putFile(p, std::string(bytes.begin(), bytes.end()));
  }

  // The file system and the profile owner, started and loaded.
  ProfilesHandler& startProfiles(std::shared_ptr<Vt::FileSystem::FileSystemImplementationBase> handler = nullptr) {
    // The file system has to exist before the profile owner, which begins to load through it.
    makeFacade(handler ? handler : std::make_shared<Vt::FileSystem::QuernFileSystemHandler>());
    auto& o = engine::SceneObject::create("ProfilesHandler");
    auto& p = o.addComponent<ProfilesHandler>();
    // Loading takes some frames; 20 is the limit. If it is not enough, the expectation fails and
    // prints the log, but the owner is still returned.
    for (int i = 0; i < 20 && p.profileState() != State::Loaded; ++i) step();
    EXPECT_EQ(p.profileState(), State::Loaded) << log().dump();
    return p;
  }

  TextSection& makeSection(const std::string& id, bool active = true) {
    auto& o = engine::SceneObject::create("Section " + id);
    // Inactive while id and journal are set, so the handler registers with its final id. With
    // active false it stays that way and the caller must activate it.
    o.setActive(false);
    auto& s = o.addComponent<TextSection>();
    s.id = id;
    s.journal = &journal;
    if (active) {
      o.setActive(true);
      step(3);
    }
    return s;
  }

  // Shared by the sections from makeSection, so it also records the order of events between them.
  std::vector<std::string> journal;
};

}  // namespace profiletest
