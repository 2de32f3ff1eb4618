// Hint pages offered by the selected level's progress and paged in a ring; the rating prompt
// that opens once at configured progress and its one-byte profile section.
#include <gtest/gtest.h>

#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "levels/hints/best_practices_manager.h"
#include "levels/hints/rating.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::BestPracticesManager;
using Vt::GameSDK::Levels::BestPracticesPageText;
using Vt::GameSDK::Levels::Rating;

class HintsAndRatingTest : public LevelsManagerTest {
 protected:
  // The layers are added while the object is inactive, so the manager wakes with its full set of
  // definitions.
  Vt::Essentials::StateManager& states(std::vector<Vt::Essentials::LayerDefinitionSettings> layers) {
    auto& o = engine::SceneObject::create("StateManager", &runServices->transform());
    o.setActive(false);
    auto& m = o.addComponent<Vt::Essentials::StateManager>();
    for (auto& s : layers) m.layerDefinitions.emplace_back(s);
    o.setActive(true);
    step(2);
    return m;
  }
  // Fills in only the name and the initial state; the remaining settings keep their defaults.
  static Vt::Essentials::LayerDefinitionSettings layer(const char* name, const char* initial) {
    Vt::Essentials::LayerDefinitionSettings s;
    s.layer = name;
    s.state = initial;
    return s;
  }
};

TEST_F(HintsAndRatingTest, PagesFollowTheSelectedLevelAndPageInARing) {
  LevelsManager& m = start(12, 0, true);
  m.setSelectedLevel(&level(7));
  auto& sm = states({layer("BestPractices", "")});
  auto& o = engine::SceneObject::create("Hints", &runServices->transform());
  o.setActive(false);
  auto& hints = o.addComponent<BestPracticesManager>();
  // The number is the level a page needs, and -1 offers it at any level. With level 7 selected,
  // Cables (5) is offered and Zombies (10) is not, which gives 3 pages.
  hints.bestPractices = {{"Triangles", -1}, {"Budget", -1}, {"Cables", 5}, {"Zombies", 10}};
  hints.selectedLevelBindingName = "SelectedLevel";
  auto& counter = engine::SceneObject::create("Counter", &o.transform());
  counter.addComponent<engine::ui::Text>();
  // The page text sits on a child of the hints object and wakes together with it.
  auto& text = counter.addComponent<BestPracticesPageText>();
  o.setActive(true);
  step(3);
  ASSERT_EQ(hints.BPCount(), 3);
  EXPECT_EQ(sm.getState("BestPractices"), "Triangles") << "the first offered page is shown at start";
  // From the first page two moves lead to the third and last one. One more wraps to the first, and
  // going back from there wraps to the last again.
  hints.ShowNext();
  hints.ShowNext();
  // The steps are for the text. The state changes within the call, as the later checks without a
  // step show.
  step(2);
  EXPECT_EQ(sm.getState("BestPractices"), "Cables");
  EXPECT_EQ(text.getText(), "3 / 3");
  hints.ShowNext();
  EXPECT_EQ(sm.getState("BestPractices"), "Triangles");
  hints.ShowPrev();
  EXPECT_EQ(sm.getState("BestPractices"), "Cables");

  // A lower level no longer offers the shown page: a refresh goes back to the first.
  m.setSelectedLevel(&level(2));
  // The shown page is still Cables, but level 2 offers only the two pages without a limit. A page
  // outside the offered list has index -1.
  EXPECT_EQ(hints.CurrentBPIdx(), -1);
  // Switching the object off and on triggers the refresh.
  o.setActive(false);
  o.setActive(true);
  step(2);
  EXPECT_EQ(sm.getState("BestPractices"), "Triangles");
  EXPECT_EQ(hints.BPCount(), 2);
}

TEST_F(HintsAndRatingTest, TheSectionIsOneByteAndAnythingElseReadsAsNotRated) {
  Rating r;
  struct Case {
    Vt::Serializer::HostBytes bytes;
    bool rated;
  };
  const Case cases[] = {{std::vector<std::uint8_t>{1}, true},
                        {std::vector<std::uint8_t>{0}, false},
                        {std::vector<std::uint8_t>{1, 1}, false},
                        {std::vector<std::uint8_t>{}, false},
                        {std::vector<std::uint8_t>{2}, false}};
  for (const Case& c : cases) {
    // The flag is first set to the opposite of the expected value, so a deserialize that left it
    // alone would fail in each case.
    r.setRated(!c.rated);
    r.deserialize(c.bytes);
    EXPECT_EQ(r.Rated(), c.rated) << (c.bytes ? c.bytes->size() : 0);
  }
  r.setRated(true);
  // No section at all differs from an empty one: empty bytes reset the flag to false in the table
  // above, while nullopt keeps the true set just before.
  r.deserialize(std::nullopt);
  EXPECT_TRUE(r.Rated()) << "a missing section changes nothing";
  EXPECT_EQ(r.serialize(), (Vt::Serializer::HostBytes{std::vector<std::uint8_t>{1}}));
}

TEST_F(HintsAndRatingTest, ThePromptOpensOnceAtTheConfiguredProgress) {
  start(12);
  auto& sm = states({layer("Windows", "None")});
  auto& o = engine::SceneObject::create("Rating", &runServices->transform());
  o.setActive(false);
  auto& rating = o.addComponent<Rating>();
  // These are exact values and not lower limits: a progress of 6 is past 5 and still opens
  // nothing, while setting it to 5 does.
  rating.occurrancesOnFinishedLevels = {5, 12};
  o.setActive(true);
  step(3);
  profile->setHighestSucceededLevel(6);
  // The prompt reacts to the profile over the following steps, so a check for "did not open" means
  // something only after them.
  step(4);
  EXPECT_EQ(sm.getState("Windows"), "None");
  profile->setHighestSucceededLevel(5);
  step(4);
  EXPECT_EQ(sm.getState("Windows"), "Rating");
  sm.setFromStack("Windows");
  EXPECT_EQ(sm.getState("Windows"), "None") << "the window returns to the state it pushed";
  // 12 is a configured value too, so without the rated flag the prompt would be due again.
  rating.setRated(true);
  profile->setHighestSucceededLevel(12);
  step(4);
  EXPECT_EQ(sm.getState("Windows"), "None");
}

}  // namespace
}  // namespace levelstest
