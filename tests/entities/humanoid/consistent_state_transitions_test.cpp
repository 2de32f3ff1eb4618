// The humanoid transition table: every one of the 47 rows, every refused pair, the text and
// byte forms of a state and the start configuration's saved form.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "entities/humanoid/consistent_state_transitions.h"
#include "entities/humanoid/humanoid_start_configuration.h"
#include "persistence/serializer/host_serializer.h"

namespace {

using namespace Morn::Entities::Humanoid;
using Vt::Serializer::HostSerializer;

// One line of the contract: the state left, the event, and the state entered.
struct Row {
  Intent fromIntent;
  PhysicsSetup fromSetup;
  TransitionEvent event;
  Intent toIntent;
  PhysicsSetup toSetup;
};

// Turns a name into its enum value. An unknown name fails the test but still yields the zero
// value, so the remaining names are checked in the same run.
template <class E>
E parse(const std::string& name) {
  auto v = engine::enumParse<E>(name);
  EXPECT_TRUE(v.has_value()) << name;
  return v.value_or(E{});
}

// The contract, written out independently of the implementation's table.
std::vector<Row> expectedRows() {
  // Five words per row: intent and setup before, the event, intent and setup after. The order of
  // the rows is part of the contract, since they are compared by index.
  const char* text =
      "Upright Capsule BecameAirborne Falling Capsule\n"
      "Falling Capsule Landed Upright Capsule\n"
      "Ragdoll Ragdoll RestingAndGrounded HuddlingRagdoll Ragdoll\n"
      "HuddlingRagdoll Ragdoll BecameAirborne Ragdoll Ragdoll\n"
      "HuddlingRagdoll Ragdoll TriangleShapeReached Upright Capsule\n"
      "Upright Capsule Jumped Jumping Capsule\n"
      "Jumping Capsule Done Upright Capsule\n"
      "Upright Capsule Climbed Climbing Capsule\n"
      "Climbing Capsule Done Upright Capsule\n"
      "Upright Capsule Crouched Crouching Capsule\n"
      "Crouching Capsule Done Upright Capsule\n"
      "Crouching Capsule BecameAirborne Falling Capsule\n"
      "Falling Capsule Hit Ragdoll Ragdoll\n"
      "Falling Capsule BodyPartDestroyed Severed Ragdoll\n"
      "Crouching Capsule Hit Ragdoll Ragdoll\n"
      "Crouching Capsule BodyPartDestroyed Severed Ragdoll\n"
      "Jumping Capsule Hit Ragdoll Ragdoll\n"
      "Jumping Capsule BodyPartDestroyed Severed Ragdoll\n"
      "Climbing Capsule Hit Ragdoll Ragdoll\n"
      "Climbing Capsule BodyPartDestroyed Severed Ragdoll\n"
      "Upright Capsule Hit Ragdoll Ragdoll\n"
      "Upright Capsule BodyPartDestroyed Severed Ragdoll\n"
      "Ragdoll Ragdoll Hit Ragdoll Ragdoll\n"
      "Ragdoll Ragdoll BodyPartDestroyed Severed Ragdoll\n"
      "HuddlingRagdoll Ragdoll Hit Ragdoll Ragdoll\n"
      "HuddlingRagdoll Ragdoll BodyPartDestroyed Severed Ragdoll\n"
      "Severed Ragdoll Hit Severed Ragdoll\n"
      "Severed Ragdoll BodyPartDestroyed Severed Ragdoll\n"
      "Severed Ragdoll TorsoGibbed Gibbed Gibbed\n"
      "Upright Capsule Stumbled Ragdoll Ragdoll\n"
      "Falling Capsule Stumbled Ragdoll Ragdoll\n"
      "Jumping Capsule Stumbled Ragdoll Ragdoll\n"
      "Climbing Capsule Stumbled Ragdoll Ragdoll\n"
      "Crouching Capsule Stumbled Ragdoll Ragdoll\n"
      "Gibbed Gibbed BodyPartDestroyed Gibbed Gibbed\n"
      "Gibbed Gibbed Hit Gibbed Gibbed\n"
      "Upright Capsule MeleeAttacked MeleeAttacking Capsule\n"
      "MeleeAttacking Capsule Done Upright Capsule\n"
      "MeleeAttacking Capsule Hit Ragdoll Ragdoll\n"
      "MeleeAttacking Capsule BodyPartDestroyed Severed Ragdoll\n"
      "MeleeAttacking Capsule BecameAirborne Falling Capsule\n"
      "Upright Capsule Teleported Teleporting Capsule\n"
      "Teleporting Capsule Done Upright Capsule\n"
      "Upright Capsule Interacted Interacting Capsule\n"
      "Interacting Capsule Done Upright Capsule\n"
      "RidingPickup Capsule Hit Ragdoll Ragdoll\n"
      "RidingPickup Capsule BodyPartDestroyed Severed Ragdoll\n";
  std::vector<Row> rows;
  std::istringstream in(text);
  std::string fi, fs, ev, ti, ts;
  // Words are split at any white space, so line ends carry no meaning. A missing word would shift
  // all later rows and cut off the last one, which the count of 47 and the name checks reveal.
  while (in >> fi >> fs >> ev >> ti >> ts)
    rows.push_back({parse<Intent>(fi), parse<PhysicsSetup>(fs), parse<TransitionEvent>(ev), parse<Intent>(ti),
                    parse<PhysicsSetup>(ts)});
  return rows;
}

// Checks each row twice, at its place in the list and through the lookup, so the two ways to the
// table cannot drift apart.
TEST(ConsistentStateTransitionsTest, TheTableHoldsExactlyTheFortySevenRowsInOrder) {
  const auto rows = expectedRows();
  ASSERT_EQ(rows.size(), 47u);
  const auto table = ConsistentStateTransitions::consistentStateTransitions();
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(table.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    // Rows are numbered from 1 in failure messages.
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(table[i].source, HumanoidState(r.fromIntent, r.fromSetup));
    EXPECT_EQ(table[i].transitionEvent, r.event);
    EXPECT_EQ(table[i].destination, HumanoidState(r.toIntent, r.toSetup));

    ConsistentStateTransition found;
    // The lookup is given only source and event; the destination must come from the table.
    ASSERT_TRUE(ConsistentStateTransitions::tryGet({r.fromIntent, r.fromSetup}, r.event, found));
    EXPECT_EQ(found.destination, HumanoidState(r.toIntent, r.toSetup));
  }
}

// Walks every combination of intent, setup and event and expects a refusal wherever the contract
// has no row.
TEST(ConsistentStateTransitionsTest, EveryOtherStateAndEventIsRefusedWithAZeroedRow) {
  std::set<std::tuple<int, int, int>> listed;
  for (const Row& r : expectedRows()) {
    // The destination is left out of the key on purpose: two rows with the same source and event
    // would leave the lookup with two possible answers.
    EXPECT_TRUE(listed.emplace(int(r.fromIntent), int(r.fromSetup), int(r.event)).second)
        << "two rows share a source and an event";
  }
  int refused = 0;
  // The bounds cover 13 intents, 3 setups and 15 events. A new enum value needs a wider bound here
  // and a changed total below, or its combinations go untested.
  for (int i = 0; i <= 12; ++i)
    for (int s = 0; s <= 2; ++s)
      for (int e = 0; e <= 14; ++e) {
        if (listed.count({i, s, e})) continue;
        // Filled with values other than the defaults, so a refused lookup that left its output
        // untouched would be noticed.
        ConsistentStateTransition found({Intent::Falling, PhysicsSetup::Gibbed}, {Intent::Falling, PhysicsSetup::Gibbed},
                                        TransitionEvent::Stumbled);
        EXPECT_FALSE(ConsistentStateTransitions::tryGet({Intent(i), PhysicsSetup(s)}, TransitionEvent(e), found))
            << i << "/" << s << "/" << e;
        EXPECT_EQ(found.source, HumanoidState());
        EXPECT_EQ(found.destination, HumanoidState());
        // BecameAirborne is what a cleared event reads as. It does not mean that such a transition
        // was found, so callers have to go by the returned bool.
        EXPECT_EQ(found.transitionEvent, TransitionEvent::BecameAirborne);
        ++refused;
      }
  // 13 * 3 * 15 = 585 combinations less the 47 listed leaves 538, which proves that no listed row
  // fell outside the loops.
  EXPECT_EQ(refused, 13 * 3 * 15 - 47);
}

TEST(ConsistentStateTransitionsTest, OnlyTheTorsoRowLeadsIntoTheGibbedBodyAndNothingIntoRiding) {
  int intoGibbed = 0;
  for (const auto& row : ConsistentStateTransitions::consistentStateTransitions()) {
    // Riding is a source in two rows but a destination in none, so a humanoid cannot get into it
    // through this table.
    EXPECT_NE(row.destination.intent(), Intent::RidingPickup);
    // The two rows that go from Gibbed to Gibbed are left out; only entering that setup from
    // another one counts.
    if (row.destination.physicsSetup() == PhysicsSetup::Gibbed && row.source.physicsSetup() != PhysicsSetup::Gibbed) {
      ++intoGibbed;
      EXPECT_EQ(row.transitionEvent, TransitionEvent::TorsoGibbed);
    }
  }
  EXPECT_EQ(intoGibbed, 1);
}

// The saved form is two four-byte numbers, low byte first: the intent, then the setup. Severed
// [Ragdoll] is thus 9, 0, 0, 0, 1, 0, 0, 0. Renumbering either enum would change the meaning of
// saved data.
TEST(HumanoidStateTest, TextFormAndEightByteSavedForm) {
  struct Case {
    HumanoidState state;
    const char* text;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {{Intent::Upright, PhysicsSetup::Capsule}, "Upright [Capsule]", {0, 0, 0, 0, 0, 0, 0, 0}},
      {{Intent::Severed, PhysicsSetup::Ragdoll}, "Severed [Ragdoll]", {9, 0, 0, 0, 1, 0, 0, 0}},
      {{Intent::RidingPickup, PhysicsSetup::Gibbed}, "RidingPickup [Gibbed]", {12, 0, 0, 0, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.state.toString(), c.text);
    HostSerializer out;
    HostSerializer::serialize(out, c.state);
    EXPECT_EQ(out.byteArray(), c.bytes) << c.text;
    // Reads from the expected bytes rather than from the written ones, so an error made alike in
    // writing and reading cannot cancel itself out.
    HostSerializer in{std::vector<uint8_t>(c.bytes)};
    EXPECT_EQ(HostSerializer::deserialize<HumanoidState>(in), c.state) << c.text;
  }
  // The two pairs differ in one field each, first the setup and then the intent, so equality has
  // to look at both.
  EXPECT_NE(HumanoidState(Intent::Ragdoll, PhysicsSetup::Ragdoll), HumanoidState(Intent::Ragdoll, PhysicsSetup::Capsule));
  EXPECT_NE(HumanoidState(Intent::Ragdoll, PhysicsSetup::Ragdoll), HumanoidState(Intent::Severed, PhysicsSetup::Ragdoll));
}

// The 25 bytes are 4 for the setup, 16 for the two rotations and the velocity, 1 for the facing
// and 4 for the intent.
TEST(HumanoidStartConfigurationTest, TwentyFiveBytesWithTheIntentLastAndOptional) {
  // Almost every field has a value of its own and none is zero, so swapped or skipped fields show
  // up after reading back.
  const PhysicsEntity_Humanoid_StartConfiguration config(PhysicsSetup::Ragdoll, Intent::RidingPickup, 10.0f, -20.0f,
                                                         {1.5f, -2.0f}, true);
  HostSerializer out;
  HostSerializer::serialize(out, config);
  const std::vector<uint8_t>& bytes = out.byteArray();
  ASSERT_EQ(bytes.size(), 25u);
  EXPECT_EQ(bytes[0], 1);     // setup first
  EXPECT_EQ(bytes[20], 1);    // the facing byte
  EXPECT_EQ(bytes[21], 12);   // intent last

  HostSerializer in{std::vector<uint8_t>(bytes)};
  const auto back = HostSerializer::deserialize<PhysicsEntity_Humanoid_StartConfiguration>(in);
  EXPECT_EQ(back.physicsSetup(), PhysicsSetup::Ragdoll);
  EXPECT_EQ(back.intent(), Intent::RidingPickup);
  // Exact comparison is right here: the floats are stored and read back without any arithmetic.
  EXPECT_EQ(back.topPelvisRotation(), 10.0f);
  EXPECT_EQ(back.bottomPelvisRotation(), -20.0f);
  EXPECT_EQ(back.velocity().x, 1.5f);
  EXPECT_EQ(back.velocity().y, -2.0f);
  EXPECT_TRUE(back.flipped());

  // Older data without the intent: reading stops there and the intent stays Upright.
  HostSerializer older(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 21));
  const auto old = HostSerializer::deserialize<PhysicsEntity_Humanoid_StartConfiguration>(older);
  // The full data held RidingPickup, so Upright can only be the default. Putting a new field
  // before the intent would break the reading of such short data.
  EXPECT_EQ(old.intent(), Intent::Upright);
  EXPECT_EQ(old.physicsSetup(), PhysicsSetup::Ragdoll);
  EXPECT_TRUE(old.flipped());
}

}  // namespace
