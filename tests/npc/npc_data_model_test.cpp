/*
 * Checks the names, default values and signatures that the NPC components expose through
 * TypeRegistry, by which content and scripts reach them. Two tests hand tables of rows to
 * expectDefaults, which creates a component by type name and compares its fields with the rows. A
 * third walks a table of operations and compares their parameter kinds. The tables restate the
 * registered data, so renaming a field or changing a default or a parameter list has to be done
 * here as well.
 */
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/type_registry.h"
#include "npc/ai.h"
#include "npc/npc_registry.h"
#include "npc/npc_spawner.h"
#include "npc/waypoint_group.h"

namespace sd {
namespace {

// One row of a defaults table. Writing {} for the value gives a default-constructed variant, which
// holds monostate, so the row checks the name alone. To check that a string or a list starts
// empty, the row must spell out the type, as std::string() and std::vector<std::string>{} do.
struct FieldDefault {
  const char* name;
  Value value;  // monostate: only registration is checked (references, lists of clips)
};

// Builds the component through the registry, as content does (before it joins a scene, so the values
// are the class's own), and reads each field through it.
void expectDefaults(const char* typeName, const std::vector<FieldDefault>& table) {
  const TypeDesc* type = TypeRegistry::instance().find(typeName);
  // A fatal assertion in a helper returns from the helper only. When a type is missing, the
  // calling test still goes on to its next expectDefaults call, so several missing types can show
  // up in one run.
  ASSERT_NE(type, nullptr) << typeName << " is not registered";
  std::unique_ptr<Component> made = type->create();
  Component& c = *made;
  for (const auto& row : table) {
    const FieldDesc* f = type->field(row.name);
    // A name that isn't registered ends the walk, because f would be null in the read below. The
    // rows after it are then not checked until the name is put right.
    ASSERT_NE(f, nullptr) << typeName << "." << row.name << " is not a registered field";
    // The skip has to stay below the lookup: placed above it, a {} row would pass for a field that
    // doesn't exist.
    if (std::holds_alternative<std::monostate>(row.value)) continue;
    // Two variants are equal only when they hold the same alternative and equal values. A speed
    // registered as the int 6 would therefore differ from the row's 6.f, and factionNum has to be
    // an int to match 1. Floats are compared exactly. A mismatch is not fatal, so the remaining
    // rows are still read.
    EXPECT_EQ(f->get(c), row.value) << typeName << "." << row.name;
  }
}

// Settings such as shootRange and running state such as attackFinished sit in one table, since
// both are registered fields. The state matters too: a new brain must start with attackFinished
// true and with attackTime and attackedTime at -16, not at zero.
TEST(NpcDataModel, BrainFieldsAreRegisteredWithTheirDefaults) {
  // startPosition is compared with a real zero vector. Writing {} in its row would make it a
  // monostate and drop the check of the value.
  const glm::vec3 zero(0.f);
  expectDefaults("AI", {
                           {"walkSpeed", 1.f},
                           {"runSpeed", 6.f},
                           {"walkAnimSpeed", 1.f},
                           {"runAnimSpeed", 1.f},
                           {"shootAnimSpeed", 1.f},
                           {"useStateAnimator", false},
                           {"objectWithAnims", {}},
                           {"idleYaw", 0.f},
                           {"movingYaw", 0.f},
                           {"pickNextDestDist", 2.5f},
                           {"randomSpawnChance", 1.f},
                           {"factionNum", 1},
                           {"huntPlayer", false},
                           {"standWatch", false},
                           {"waypointGroup", {}},
                           {"firstWaypoint", 1},
                           {"patrolOnce", false},
                           {"walkOnPatrol", true},
                           {"followOnUse", false},
                           {"followPlayer", false},
                           {"leadPlayer", false},
                           {"ignoreFriendlyFire", false},
                           {"eyeHeight", 0.4f},
                           {"attackRange", 30.f},
                           {"listenRange", 30.f},
                           {"shootRange", 15.f},
                           {"sneakRangeMod", 0.4f},
                           {"shootAngle", 3.f},
                           {"delayShootTime", 0.35f},
                           {"shotDuration", 0.f},
                           {"randShotDelay", 0.75f},
                           {"cancelAttackTaunt", false},
                           {"searchMask", 0},
                           {"vocalVol", 0.7f},
                           {"alertSnds", std::vector<std::string>{}},
                           {"alertVol", 0.7f},
                           {"footSteps", std::vector<std::string>{}},
                           {"footStepVol", 0.5f},
                           {"walkStepTime", 1.f},
                           {"runStepTime", 1.f},
                           {"stayFx1", std::string()},
                           {"stayFx2", std::string()},
                           {"followFx1", std::string()},
                           {"followFx2", std::string()},
                           {"moveToFx1", std::string()},
                           {"moveToFx2", std::string()},
                           {"jokeFx", std::string()},
                           {"jokeFx2", std::string()},
                           {"jokeActivate", 33},
                           {"robot", false},
                           {"alien", false},
                           {"granny", false},
                           {"brian", false},
                           {"golfcar", false},
                           {"swat", false},
                           {"newspaper", {}},
                           {"drawDebugGizmos", false},
                           {"spawned", false},
                           {"spawnTime", {}},
                           {"startPosition", zero},
                           {"myTransform", {}},
                           {"upVec", {}},
                           {"playerObj", {}},
                           {"playerTransform", {}},
                           {"FPSWalker", {}},
                           {"PlayerWeaponsComponent", {}},
                           {"WeaponBehaviorComponent", {}},
                           {"NPCAttackComponent", {}},
                           {"CharacterDamageComponent", {}},
                           {"NPCSpawnerComponent", {}},
                           {"NPCRegistryComponent", {}},
                           {"NPCMgrObj", {}},
                           {"agent", {}},
                           {"colliders", {}},
                           {"collisionState", false},
                           {"AnimationComponent", {}},
                           {"AnimatorComponent", {}},
                           {"speedAmt", 1.f},
                           {"lastRunTime", {}},
                           {"stepInterval", {}},
                           {"yawAmt", 0.f},
                           {"curWayPoint", {}},
                           {"countBackwards", false},
                           {"orderedMove", false},
                           {"commandedTime", {}},
                           {"talkedTime", {}},
                           {"jokeCount", 0},
                           {"jokePlaying", {}},
                           {"alertTaunt", false},
                           {"lastTauntTime", {}},
                           {"vocalFx", {}},
                           {"footstepsFx", {}},
                           {"target", {}},
                           {"TargetAIComponent", {}},
                           {"targetEyeHeight", {}},
                           {"targetPos", {}},
                           {"targetDistance", {}},
                           {"targetDirection", {}},
                           {"hits", {}},
                           {"sightBlocked", false},
                           {"playerIsBehind", false},
                           {"attackHit", {}},
                           {"targetVisible", false},
                           {"pursueTarget", false},
                           {"lastVisibleTargetPosition", {}},
                           {"attackRangeAmt", {}},
                           {"timeout", {}},
                           {"heardPlayer", false},
                           {"heardTarget", false},
                           {"damaged", false},
                           {"playerAttacked", false},
                           {"attackedTime", -16.f},
                           {"attackTime", -16.f},
                           {"attackFinished", true},
                           {"turning", false},
                           {"cancelRotate", false},
                           {"lifebarobj", {}},
                       });
}

TEST(NpcDataModel, SpawnPointRegistryAndRouteFieldsAreRegisteredWithTheirDefaults) {
  // The defaults NpcsToSpawn 1000 and unlimitedSpawning true are also what the wave tests expect
  // on a spawn point that no wave record reaches, so a change to either has to be made in both
  // places.
  expectDefaults("NPCSpawner", {
                                   {"NPCTemplates", {}},
                                   {"spawnDelay", 30.f},
                                   {"maxActiveNpcs", 10},
                                   {"waypointGroup", {}},
                                   {"firstWaypoint", 1},
                                   {"huntPlayer", false},
                                   {"robot", false},
                                   {"robot2", {}},
                                   {"WaveManager", {}},
                                   {"NpcsToSpawn", 1000},
                                   {"unlimitedSpawning", true},
                                   {"spawnedNpcAmt", 0},
                                   {"pauseSpawning", false},
                                   {"spawnnow", false},
                                   {"spawnTime", -1024.f},
                                   {"Npcs", {}},
                                   {"NPCInstance", {}},
                               });
  // Every row here is {}, so this table proves that the type can be created and that the eight
  // names are registered, and says nothing about their values.
  expectDefaults("NPCRegistry", {
                                    {"Npcs", {}},
                                    {"FPSWalker", {}},
                                    {"playerObj", {}},
                                    {"playerTransform", {}},
                                    {"nearestNpcDist", {}},
                                    {"NpcDist", {}},
                                    {"playerDist", {}},
                                    {"playerDistMod", {}},
                                });
  expectDefaults("WaypointGroup", {{"wayPoints", {}}, {"drawWaypoints", true}, {"myTransform", {}}});
}

// One expected operation: the registered type, the operation's name and the kinds of its arguments
// in call order. Empty params means that the operation takes no arguments, and this is checked
// like any other list.
struct OpSignature {
  const char* type;
  const char* name;
  std::vector<ArgKind> params;
};

TEST(NpcDataModel, OperationsAndRoutinesAreCallableByName) {
  using K = ArgKind;
  const std::vector<OpSignature> table = {
      {"AI", "SpawnNPC", {}},
      {"AI", "CommandNPC", {}},
      {"AI", "GoToPosition", {K::Vec3, K::Bool}},
      {"AI", "ChangeFaction", {K::Int}},
      {"AI", "RotateTowards", {K::Vec3, K::Float, K::Float, K::Bool}},
      {"AI", "CanSeeTarget", {}},
      {"AI", "SearchTarget", {}},
      {"AI", "TravelToPoint", {K::Vec3}},
      {"AI", "SetSpeed", {K::Float}},
      {"AI", "PickNextWaypoint", {K::ObjectRef, K::Int}},
      {"AI", "StandWatch", {}},
      {"AI", "Patrol", {}},
      {"AI", "AttackTarget", {}},
      {"AI", "Shoot", {}},
      {"AI", "PlayFootSteps", {}},
      {"AI", "UpdateModelYaw", {}},
      {"AI", "lifebar", {}},
      {"NPCSpawner", "Spawn", {K::ObjectRef}},
      {"NPCSpawner", "UnregisterSpawnedNPC", {K::ObjectRef}},
      {"NPCRegistry", "UnregisterNPC", {K::ObjectRef}},
      {"NPCRegistry", "MoveFolowingNpcs", {K::Vec3}},
      {"NPCRegistry", "FindClosestTarget", {K::ObjectRef, K::ObjectRef, K::Vec3, K::Float, K::Int}},
  };
  // These assertions run in the test body, so the first missing type or operation ends the test.
  // The check after the loop relies on that: it dereferences the AI type and its RotateTowards
  // operation without testing for null, and both have been found through the table by then.
  for (const auto& row : table) {
    const TypeDesc* type = TypeRegistry::instance().find(row.type);
    ASSERT_NE(type, nullptr) << row.type;
    const OpDesc* op = type->op(row.name);
    ASSERT_NE(op, nullptr) << row.type << "." << row.name << " is not a registered operation";
    // Vector equality covers the number, the kinds and the order of the arguments. GoToPosition
    // registered as Bool, Vec3 would fail although it has the same two kinds.
    EXPECT_EQ(op->params, row.params) << row.type << "." << row.name;
  }
  // The routines start under their own names, so the turn can be stopped by name.
  EXPECT_TRUE(TypeRegistry::instance().find("AI")->op("RotateTowards")->startsRoutine);
}

}  // namespace
}  // namespace sd
