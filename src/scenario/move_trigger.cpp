#include "scenario/move_trigger.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collision_shape.h"
#include "engine/random.h"
#include "npc/ai.h"

namespace sd {

SD_REGISTER_COMPONENT(MoveTrigger);

void MoveTrigger::describe(TypeInfo<MoveTrigger>& t) {
  t.field("npcToMove", &MoveTrigger::npcToMove)
      .field("movePosition", &MoveTrigger::movePosition)
      .field("runToGoal", &MoveTrigger::runToGoal)
      .field("moved", &MoveTrigger::moved)
      .field("rotated", &MoveTrigger::rotated)
      .field("nextMoveTrigger", &MoveTrigger::nextMoveTrigger)
      .field("isStartingTrigger", &MoveTrigger::isStartingTrigger)
      .field("followSnds", &MoveTrigger::followSnds)
      .field("followVol", &MoveTrigger::followVol);
}

void MoveTrigger::onStart() {
  if (!isStartingTrigger) object().setActive(false);
  if (AI* npc = npcToMove.get()) {
    npc->leadPlayer = true;    // the player's move orders pass it by
    npc->followOnUse = false;  // and it cannot be told to follow or stay
  }
}

// Checked at every physics step the player spends in the zone, so a player who waits inside is seen as
// soon as the NPC is free again.
void MoveTrigger::onTriggerStay(CollisionShape& other) {
  AI* npc = npcToMove.get();
  if (!npc || !npc->isActiveAndEnabled() || !other.object().compareTag("Player") || moved || npc->followed)
    return;
  SceneObject* goal = movePosition.get();
  if (!goal) return;
  npc->GoToPosition(goal->placement().position(), runToGoal);
  if (!followSnds.empty()) {
    if (AudioSource* voice = npc->vocalFx.get()) {
      voice->volume = followVol;
      voice->pitch = random().range(0.94f, 1.f);
      voice->spatialBlend = 1;
      voice->clip =
          followSnds[static_cast<std::size_t>(random().range(0, static_cast<int>(followSnds.size())))];
      voice->playOneShot(voice->clip);
    }
  }
  if (MoveTrigger* next = nextMoveTrigger.get()) {
    next->object().setActive(true);
    next->moved = false;
    next->rotated = false;
  }
  npc->followed = true;
  moved = true;
}

void MoveTrigger::onFrame() {
  if (!moved || rotated) return;
  AI* npc = npcToMove.get();
  SceneObject* goal = movePosition.get();
  if (!npc || !goal) return;
  if (glm::distance(goal->placement().position(), npc->object().placement().position()) >=
      npc->pickNextDestDist)
    return;
  npc->cancelRotate = false;
  glm::vec3 playerPosition = npc->object().placement().position();
  if (SceneObject* player = npc->playerTransform.get()) playerPosition = player->placement().position();
  npc->stopRoutine("RotateTowards");  // at most one turn at a time
  npc->startRoutine("RotateTowards", npc->RotateTowards(playerPosition, 10.f, 2.f, false));
  npc->followed = false;
  rotated = true;
  object().setActive(false);
}

}  // namespace sd
