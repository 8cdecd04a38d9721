#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class AI;
class FPSRigidBodyWalker;

// The list of every live NPC brain of a level, on the object named "NPC Manager". NPCs append
// themselves when they start and leave at death; they search it for targets by faction and distance;
// the player sends the NPCs that follow him to a point through it. Distances in metres.
class NPCRegistry : public Component {
 public:
  static constexpr const char* kObjectName = "NPC Manager";
  static void describe(TypeInfo<NPCRegistry>& t);

  std::vector<Ref<AI>> Npcs;  // registration order
  Ref<FPSRigidBodyWalker> FPSWalker;
  Ref<SceneObject> playerObj, playerTransform;
  // Working values of FindClosestTarget, kept for the dump.
  float nearestNpcDist = 0.f, NpcDist = 0.f, playerDist = 0.f, playerDistMod = 0.f;

  // Removes every entry of that brain; one that is not listed changes nothing.
  void UnregisterNPC(Ref<AI> NpcAI);
  // Sends the following (or already ordered) friendly NPCs to `position`; one of them answers.
  void MoveFolowingNpcs(glm::vec3 position);
  // Picks a target for the NPC by faction and distance: the player, the nearest enemy NPC within
  // `distance`, or nothing new.
  void FindClosestTarget(Ref<SceneObject> NPC, Ref<AI> NpcAIcomponent, glm::vec3 myPos, float distance,
                         int myFaction);

  // The registry of the world's "NPC Manager", or null.
  static NPCRegistry* find(const World& world);

  void onStart() override;

 private:
  void linkPlayer();
};

}  // namespace sd
