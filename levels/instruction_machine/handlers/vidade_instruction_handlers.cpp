/*
 * These instructions hold a script back until the player's bridge reaches a given state, then move
 * the machine on. They read the shared joint and link registries and yield between checks. The
 * wait for a prepared bridge compares again only after a registry reports a change, while the
 * others look at the links at every resume. Each ends through advance, except that the break
 * watcher may jump to a label instead.
 */
#include "levels/instruction_machine/handlers/vidade_instruction_handlers.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/log.h"

#include "engine/scene/instantiate.h"
#include "levels/finish/level_finish_handler.h"
#include "scenes/constructions/scene_construction.h"
#include "utils/veltane_profiling.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"

namespace Vt::GameSDK::InstructionMachine {

namespace V = Vt::VavaveReriRIZ;
using Helper = WaitForVidadeBuiltCoroutineInstructionHandler::LinkHelper;

namespace {
// Compares squared lengths, so the limit is 1e-5 squared: points 0.000005 apart give 2.5e-11 and
// match, points 0.00002 apart give 4e-10 and do not.
bool near(engine::Vec2 a, engine::Vec2 b) { return (a - b).sqrMagnitude() < 1e-10f; }
}  // namespace

bool WaitForVidadeBuiltCoroutineInstructionHandler::sameLink(const Helper& a, const Helper& b) {
  if (a.material != b.material) return false;
  return (near(a.from, b.from) && near(a.to, b.to)) || (near(a.from, b.to) && near(a.to, b.from));
}

// Joint ids are replaced by positions here, so two bridges can be compared even when they number
// their joints differently.
std::vector<Helper> WaitForVidadeBuiltCoroutineInstructionHandler::linkForms(V::SerializedVidade& bridge) {
  std::vector<Helper> out;
  if (!bridge.VidadeLinks) return out;
  for (const V::SerializedVidadeLink& l : *bridge.VidadeLinks)
    out.push_back({bridge.getJointPosition(l.FromJointId).position, bridge.getJointPosition(l.ToJointId).position,
                   l.ConfigId});
  return out;
}

// Joints count only by number; their positions matter only as ends of links. Two bridges without
// joints and links are equal.
bool WaitForVidadeBuiltCoroutineInstructionHandler::bridgesEqual(V::SerializedVidade& target, V::SerializedVidade& current) {
  const size_t targetJoints = target.VidadeJoints ? target.VidadeJoints->size() : 0;
  const size_t currentJoints = current.VidadeJoints ? current.VidadeJoints->size() : 0;
  const size_t targetLinks = target.VidadeLinks ? target.VidadeLinks->size() : 0;
  const size_t currentLinks = current.VidadeLinks ? current.VidadeLinks->size() : 0;
  // The union test below relies on this check. With target link A and current links A and B, the
  // union has two forms, as many as the current links, and would pass.
  if (targetJoints != currentJoints || targetLinks != currentLinks) return false;
  std::vector<Helper> all = linkForms(current);
  std::vector<Helper> distinct;
  for (const Helper& h : linkForms(target)) all.push_back(h);
  for (const Helper& h : all) {
    bool seen = false;
    for (const Helper& d : distinct) seen = seen || sameLink(d, h);
    if (!seen) distinct.push_back(h);
  }
  // With equal link counts, a form found on one side only makes the union larger. Target A, B and
  // current B, A give 2 distinct forms for 2 links, so they match; current A, C gives 3 and fails.
  return distinct.size() == currentLinks;
}

std::optional<V::SerializedVidade> WaitForVidadeBuiltCoroutineInstructionHandler::storedBridge(const std::string& name) {
  auto* ssc = engine::findObjectOfType<SceneConstruction::SerializedSceneConstructions>();
  if (!ssc) return std::nullopt;
  const SceneConstruction::SceneConstruction* construction = ssc->find(name);
  if (!construction || !construction->isValid()) return std::nullopt;
  for (const SceneConstruction::SceneConstructionData& d : *construction->ConstructionData) {
    // Entries of other construction types are passed over. The first bridge entry decides the
    // result, and a later one is not tried if it is invalid or fails to load.
    if (d.ConstructionType != SceneConstruction::kVidadeConstructionHandlerType) continue;
    if (!d.isValid()) return std::nullopt;
    std::optional<V::SerializedVidade> bridge;
    if (V::loadSerializedVidade(*d.ConstructionData, bridge) != Serializer::DeSerializationStatus::Success) return std::nullopt;
    return bridge;
  }
  return std::nullopt;
}

engine::Routine WaitForVidadeBuiltCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  std::optional<V::SerializedVidade> target = storedBridge(instruction.parameters);
  // Without a prepared bridge there is nothing to wait for, so the script goes on at once instead
  // of hanging.
  if (!target) {
    advance(*machine);
    co_return;
  }
  auto& joints = V::VidadeJoint::jointsRegistry();
  auto& links = V::VidadeLinkComponent::linksRegistry();
  // The change handlers hold only the shared flag, and leave with the routine, also when an
  // abort ends it early.
  auto dirty = std::make_shared<bool>(true);
  struct Subscriptions {
    V::VidadeJointRegistry& joints;
    V::VidadeLinkRegistry& links;
    engine::EventToken jointToken, linkToken;
    ~Subscriptions() {
      joints.JointChanged.remove(jointToken);
      links.LinkChanged.remove(linkToken);
    }
  } subscriptions{joints, links, joints.JointChanged.add([dirty](V::VidadeJoint*) { *dirty = true; }),
                  links.LinkChanged.add([dirty](V::VidadeLinkComponent*) { *dirty = true; })};
  bool equal = false;
  std::exception_ptr error;
  while (true) {
    // The flag starts true, so a bridge that is already right is noticed without any change.
    // Several changes between two resumes cost one comparison.
    if (*dirty) {
      *dirty = false;
      try {
        auto scope = Essentials::VeltaneProfiling::profile(
            "[WaitForVidadeBuiltCoroutineInstructionHandler] CheckVidadeEquality");
        V::SerializedVidade current(joints.getVidadeData(), links.getVidadeData());
        equal = bridgesEqual(*target, current);
      } catch (...) {
        // Kept rather than thrown here, for example when a link names a joint that does not exist,
        // so that the machine can be moved on first.
        error = std::current_exception();
      }
      if (equal || error) break;
    }
    co_yield nullptr;
  }
  advance(*machine);
  // Thrown only after the advance: the failure still leaves the routine, but the script is not
  // left standing on this instruction.
  if (error) std::rethrow_exception(error);
}

// Passes at once when there is no link to begin with.
engine::Routine WaitForVidadeClearedCoroutineInstructionHandler::execute(Machine* machine, Instruction) {
  while (!V::VidadeLinkComponent::linksRegistry().elements.empty()) co_yield nullptr;
  advance(*machine);
}

engine::Routine WaitForVidadeLinksCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  std::size_t wanted = 1;
  if (!instruction.parameters.empty()) {
    try {
      // The clamp must come before the cast, since a negative count would become a huge unsigned
      // one and the wait would not end. "3" waits for three links, "-2" becomes 0 and passes at
      // once, and "abc" throws and leaves the default of one.
      wanted = static_cast<std::size_t>(std::max(0, std::stoi(instruction.parameters)));
    } catch (const std::exception&) {
      engine::Log::error("[WaitForVidadeLinks] Not a link count: \"" + instruction.parameters + "\"; waiting for one.", this);
    }
  }
  while (V::VidadeLinkComponent::linksRegistry().elements.size() < wanted) co_yield nullptr;
  advance(*machine);
}

engine::Routine WaitForVidadeBreakCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  const auto anyBroken = [] {
    const auto& links = V::VidadeLinkComponent::linksRegistry().elements;
    return std::any_of(links.begin(), links.end(), [](const V::VidadeLinkComponent* l) { return l && l->isBroken(); });
  };
  const auto canFinish = [] {
    // The existence check comes first, so a scene without a finish handler simply counts as not
    // finishable.
    return Levels::LevelFinishHandler::doesSingletonInstanceExist() && Levels::LevelFinishHandler::instance()->canFinishLevel();
  };
  while (true) {
    // Tested before the break, so if both hold in the same pass the script goes on with the next
    // record and does not jump.
    if (canFinish()) {
      advance(*machine);
      co_return;
    }
    if (anyBroken()) {
      // Without a label, a break continues just as a finishable level does.
      if (instruction.parameters.empty())
        advance(*machine);
      else
        jump(*machine, instruction.parameters);
      co_return;
    }
    co_yield nullptr;
  }
}

}  // namespace Vt::GameSDK::InstructionMachine
