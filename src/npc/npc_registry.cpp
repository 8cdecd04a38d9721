/*
 * Holds the shared list of NPC brains and answers two requests on it: sending followers to a point
 * and choosing a target. onStart takes the player and his walker from the main camera's
 * CameraControl; FindClosestTarget reads those links on each call and treats a missing one as no
 * player or as a walker in no special stance. The target search leaves its result in the asking AI
 * rather than returning it, and uses the registry's distance fields as scratch values, so they
 * describe only the latest search.
 */
#include "npc/npc_registry.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/capsule_shape.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "player/camera_control.h"
#include "player/fps_rigid_body_walker.h"

namespace sd {

SD_REGISTER_COMPONENT(NPCRegistry);

void NPCRegistry::describe(TypeInfo<NPCRegistry>& t) {
  t.field("Npcs", &NPCRegistry::Npcs)
      .field("FPSWalker", &NPCRegistry::FPSWalker)
      .field("playerObj", &NPCRegistry::playerObj)
      .field("playerTransform", &NPCRegistry::playerTransform)
      .field("nearestNpcDist", &NPCRegistry::nearestNpcDist)
      .field("NpcDist", &NPCRegistry::NpcDist)
      .field("playerDist", &NPCRegistry::playerDist)
      .field("playerDistMod", &NPCRegistry::playerDistMod)
      .op("UnregisterNPC", &NPCRegistry::UnregisterNPC)
      .op("MoveFolowingNpcs", &NPCRegistry::MoveFolowingNpcs)
      .op("FindClosestTarget", &NPCRegistry::FindClosestTarget);
}

NPCRegistry* NPCRegistry::find(const World& world) {
  SceneObject* manager = world.find(kObjectName);
  return manager ? manager->get<NPCRegistry>() : nullptr;
}

void NPCRegistry::onStart() {
  linkPlayer();
}

// Without a main camera control the links stay as they were. Both player fields are set from the
// same reference, and the walker is looked up only when that reference resolves.
void NPCRegistry::linkPlayer() {
  CameraControl* cam = CameraControl::ofMainCamera(world());
  if (!cam) return;
  playerObj = cam->playerObj;
  playerTransform = cam->playerObj;
  if (SceneObject* player = playerObj.get()) FPSWalker = player->get<FPSRigidBodyWalker>();
}

void NPCRegistry::UnregisterNPC(Ref<AI> NpcAI) {
  // Removing while walking by index: the entry that slides into the freed place is looked at next.
  for (std::size_t i = 0; i < Npcs.size();) {
    if (Npcs[i] == NpcAI.get())
      Npcs.erase(Npcs.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

void NPCRegistry::MoveFolowingNpcs(glm::vec3 position) {
  bool answered = false;
  for (std::size_t i = 0; i < Npcs.size(); ++i) {
    AI* npc = Npcs[i].get();
    // Only faction 1 NPCs that are following or already under a move order pass; one with
    // leadPlayer set is left alone.
    if (!npc || npc->leadPlayer || npc->factionNum != 1 || !(npc->followPlayer || npc->orderedMove)) continue;
    npc->GoToPosition(position, true);
    // Going to the point ends the following, so the NPC doesn't turn back to the player on account
    // of this flag.
    npc->followPlayer = false;
    // The first NPC that has at least one clip speaks for the group; the later ones still move,
    // but silently.
    if (answered || (npc->moveToFx1.empty() && npc->moveToFx2.empty())) continue;
    if (AudioSource* voice = npc->vocalFx.get()) {
      voice->clip = random().value() > 0.5f ? npc->moveToFx1 : npc->moveToFx2;
      voice->pitch = random().range(0.94f, 1.f);
      voice->spatialBlend = 0;
      voice->playOneShot(voice->clip);
    }
    answered = true;
  }
}

namespace {
// Which NPC factions an NPC of `own` faction fights.
bool isEnemyFaction(int own, int other) {
  // The relation isn't symmetric: faction 3 fights every number but its own, while a faction
  // outside 1 to 3 fights nobody. So 3 attacks 4, but 4 never picks 3 here.
  switch (own) {
    case 1:
      return other == 2 || other == 3;
    case 2:
      return other == 1 || other == 3;
    case 3:
      return other != 3;
    default:
      return false;
  }
}
}  // namespace

void NPCRegistry::FindClosestTarget(Ref<SceneObject> NPC, Ref<AI> NpcAIcomponent, glm::vec3 myPos,
                                    float distance, int myFaction) {
  AI* me = NpcAIcomponent.get();
  if (!me) return;
  const float range = distance;
  nearestNpcDist = range;
  SceneObject* player = playerObj.get();
  playerDist = player ? glm::length(myPos - player->placement().position()) : 0.f;

  const FPSRigidBodyWalker* walker = FPSWalker.get();
  // Stance shortens the distance at which the player is noticed, unless this NPC has heard him.
  // With a range of 40 and a sneakRangeMod of 0.5, a crouched player counts within 20 and a prone
  // one within 15.
  if (me->heardPlayer || !walker)
    playerDistMod = range;
  else if (walker->crouched)
    playerDistMod = range * me->sneakRangeMod;
  else if (walker->prone)
    playerDistMod = range * me->sneakRangeMod * 0.75f;
  else
    playerDistMod = range;

  AI* candidate = nullptr;
  for (std::size_t i = 0; i < Npcs.size(); ++i) {
    AI* other = Npcs[i].get();
    if (!other) continue;
    NpcDist = glm::length(myPos - other->object().placement().position());
    // The strict comparison keeps the earlier registered NPC when two are equally near. The asking
    // NPC is excluded both by brain and by object.
    if (NpcDist < range && NpcDist < nearestNpcDist && other != me && &other->object() != NPC.get() &&
        isEnemyFaction(myFaction, other->factionNum)) {
      candidate = other;
      nearestNpcDist = NpcDist;
    }
  }

  // The body height the NPCs aim at; 0 when the player has no body shape.
  const float playerEye = walker && walker->capsule ? 0.25f * walker->capsule->scaledHeight() : 0.f;
  // nearestNpcDist is now the distance of the best enemy NPC, or the full range if there is none,
  // so the player wins only when he is nearer than that.
  if (player && myFaction != 1 && playerDist < playerDistMod && playerDist < nearestNpcDist) {
    me->target = player;
    me->targetEyeHeight = playerEye;
    me->TargetAIComponent.reset();
    return;
  }
  // A hunter that failed the test above still takes the player, at whatever distance and ahead of
  // an enemy NPC already found.
  if (me->huntPlayer && player) {
    me->target = player;
    me->targetEyeHeight = playerEye;
    me->TargetAIComponent.reset();
    return;
  }
  // With no candidate the NPC's earlier target fields stay untouched; clearing an old target is
  // not done here.
  if (candidate) {
    SceneObject& body = candidate->object();
    me->TargetAIComponent = candidate;
    me->targetEyeHeight = candidate->eyeHeight;
    me->target = &body;
    me->lastVisibleTargetPosition =
        body.placement().position() + body.placement().up() * candidate->eyeHeight;
  }
}

}  // namespace sd
