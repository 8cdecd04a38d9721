/*
 * Pins the names, default values and call signatures under which the damage components are
 * registered. Each defaults table goes through expectDefaults, which finds the type in
 * TypeRegistry, creates a fresh component from its descriptor and compares what the field getters
 * return with the rows. Operations are checked from their descriptors alone and are not called. No
 * world is opened, so the values compared are those a component has straight after creation.
 */
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/type_registry.h"

namespace sd {
namespace {

// One row of a defaults table. Variants that hold different alternatives compare unequal, so a row
// must use the field's own type: an int counter is written 0, a float 0.f.
struct FieldDefault {
  const char* name;
  // An empty text or a zero vector has to be spelled out as std::string() or zero. Writing {}
  // would leave the monostate and skip the value check.
  Value value;  // monostate: only registration is checked (references, lists)
};

// Builds the component through the registry, as content does, and reads each field through it.
void expectDefaults(const char* typeName, const std::vector<FieldDefault>& table) {
  const TypeDesc* type = TypeRegistry::instance().find(typeName);
  // A fatal assertion returns only from this helper, so a type that is not registered ends its own
  // table while the calling test goes on to the next one.
  ASSERT_NE(type, nullptr) << typeName << " is not registered";
  // One instance serves the whole table and is freed on return; reading a field is not expected to
  // change another.
  std::unique_ptr<Component> made = type->create();
  for (const auto& row : table) {
    const FieldDesc* f = type->field(row.name);
    // The descriptor is used right below, so a missing field has to stop the table here; the rows
    // after it are then not checked in that run.
    ASSERT_NE(f, nullptr) << typeName << "." << row.name << " is not a registered field";
    // Registration is already proven at this point, which is all that such a row asks for.
    if (std::holds_alternative<std::monostate>(row.value)) continue;
    // The comparison is exact, without a tolerance. A default such as 0.097f must be written as
    // the same float literal in the component and in the table.
    EXPECT_EQ(f->get(*made), row.value) << typeName << "." << row.name;
  }
}

TEST(DamageDataModel, HealthFieldsAreRegisteredWithTheirDefaults) {
  const glm::vec3 zero(0.f);
  // Rows with {} pin no value. initialHitPoints, for example, is a number that the level harness
  // sets, but a change of its default would not fail here.
  expectDefaults("CharacterDamage", {{"AIComponent", {}},
                                     {"RemoveBodyComponent", {}},
                                     {"hitPoints", {}},
                                     {"initialHitPoints", {}},
                                     {"gunItem", {}},
                                     {"gunObj", {}},
                                     {"gunInst", {}},
                                     {"jumping1", false},
                                     {"sloMoKillChance", 0.2f},
                                     {"bodies", {}},
                                     {"ragdollActive", false},
                                     {"ragdollState", false},
                                     {"down", false},
                                     {"fall", false},
                                     {"crawling", false},
                                     {"die", false},
                                     {"deadReplacement", {}},
                                     {"dead", {}},
                                     {"dieSound", std::string()},
                                     {"notParent", false},
                                     {"removeBody", false},
                                     {"gunStayTime", -1.f},
                                     {"robot", false},
                                     {"attackerPos2", zero},
                                     {"attackDir2", zero},
                                     {"myTransform", {}},
                                     {"explosionCheck", false},
                                     {"raymask", 8192},
                                     {"exploder", {}},
                                     {"attackForce", 2.75f},
                                     {"Score", {}},
                                     {"Blood", {}},
                                     {"Headshot", {}},
                                     {"Headshotcheck", {}},
                                     {"sloMoDeathChance", {}},
                                     {"sloMoBackstab", true},
                                     {"sloMoDeathTime", 0.9f},
                                     {"sloMoBackstabTime", 0.9f}});
  // Fields that share a name across types are separate: sloMoKillChance is 0.2 on CharacterDamage,
  // 0.5 on BreakableObject, and only checked for registration here.
  expectDefaults("LocationDamage", {{"AIComponent", {}},
                                    {"damageMultiplier", 1.f},
                                    {"damageForce", 2.75f},
                                    {"scream", {}},
                                    {"screamState", false},
                                    {"sloMoKillChance", {}},
                                    {"sloMoTime", 0.9f},
                                    {"brian", false},
                                    {"granny", false},
                                    {"myTransform", {}},
                                    {"thisRigidBody", {}}});
  expectDefaults("BreakableObject", {{"hitPoints", 150.f},
                                     {"breakParticles", {}},
                                     {"broken", false},
                                     {"myTransform", {}},
                                     {"sloMoKillChance", 0.5f},
                                     {"AIComponent", {}},
                                     {"robot", false}});
}

TEST(DamageDataModel, WeaponAndBarFieldsAreRegisteredWithTheirDefaults) {
  const glm::vec3 zero(0.f);
  // The shot counters and burst sizes are ints and the rates and forces floats. The idle state is
  // the pair shooting false and doneShooting true, so both flags have to be kept in step with each
  // other.
  expectDefaults("NPCAttack", {{"damage", 10.f},
                               {"inaccuracy", 0.5f},
                               {"force", 20.f},
                               {"fireRate", 0.097f},
                               {"burstShots", 0},
                               {"randomShots", 0},
                               {"isMeleeAttack", false},
                               {"muzzleFlash", {}},
                               {"firesnd", std::string()},
                               {"fireFxRandPitch", 0.86f},
                               {"AIComponent", {}},
                               {"FPSWalker", {}},
                               {"playerObj", {}},
                               {"myTransform", {}},
                               {"aSource", {}},
                               {"muzzleFlashTransform", {}},
                               {"shootStartTime", {}},
                               {"shooting", false},
                               {"doneShooting", true},
                               {"shotsFired", 0},
                               {"randShotsAmt", 0},
                               {"randBurstState", false},
                               {"mFlashState", false},
                               {"targetPos", zero},
                               {"rayOrigin", zero},
                               {"targetDir", zero},
                               {"hitObject", false},
                               {"damageAmt", {}}});
  // Each call builds its own component, so the order of these tables does not matter.
  expectDefaults("ProgressBarScript", {{"slider", {}}, {"maxWidth", 1.f}, {"slender", {}}, {"lose", {}}});
  expectDefaults("RemoveBody", {{"bodyStayTime", 15.f}});
  expectDefaults("WeaponPickup", {{"weaponNumber", 0}, {"ammoAmount", 30}, {"removeOnUse", true}});
  // Only hitSound and hitVolumeAmt have their values compared; the impact slots and sound lists
  // are checked for registration.
  expectDefaults("WeaponEffects", {{"dirtImpact", {}},
                                   {"metalImpact", {}},
                                   {"woodImpact", {}},
                                   {"waterImpact", {}},
                                   {"glassImpact", {}},
                                   {"fleshImpact", {}},
                                   {"stoneImpact", {}},
                                   {"impactObj", {}},
                                   {"fleshImpactSounds", {}},
                                   {"fleshImpactSoundsMelee", {}},
                                   {"hitSound", std::string()},
                                   {"hitVolumeAmt", 1.f}});
}

// The expected descriptor of one operation. The parameter kinds are compared as a vector, so both
// their number and their order count.
struct OpSignature {
  const char* type;
  const char* name;
  std::vector<ArgKind> params;
  // Defaults to false so that plain operations can leave it out; rows for operations that start a
  // routine end in true.
  bool routine = false;
};

TEST(DamageDataModel, OperationsAndRoutinesAreCallableByName) {
  using K = ArgKind;
  // Operations are looked up per type, so one name can have several signatures: ApplyDamage takes
  // eight parameters on CharacterDamage, six on LocationDamage and two on BreakableObject.
  // DestroyWeapon is the one routine in the table that also takes a parameter.
  const std::vector<OpSignature> table = {
      {"CharacterDamage",
       "ApplyDamage",
       {K::Float, K::Vec3, K::Vec3, K::ObjectRef, K::Bool, K::Bool, K::ObjectRef, K::Float}},
      {"CharacterDamage", "Die", {}},
      {"CharacterDamage", "RagDollDie", {K::ObjectRef, K::Float}},
      {"CharacterDamage", "CopyTransformsRecurse", {K::ObjectRef, K::ObjectRef}},
      {"CharacterDamage", "delaysound", {}, true},
      {"CharacterDamage", "delayrobotdead", {}, true},
      {"LocationDamage", "ApplyDamage", {K::Float, K::Vec3, K::Vec3, K::ObjectRef, K::Bool, K::Bool}},
      {"LocationDamage", "hitbrian", {}},
      {"LocationDamage", "enablecollider", {}, true},
      {"BreakableObject", "ApplyDamage", {K::Float, K::Bool}},
      {"NPCAttack", "Fire", {}},
      {"NPCAttack", "FireOneShot", {}},
      {"ProgressBarScript", "AddValue", {K::Float}},
      {"ProgressBarScript", "AddValuekid", {K::Float}},
      {"ProgressBarScript", "UpdateDisplay", {K::Float}},
      {"ProgressBarScript", "ResetBar", {}},
      {"ProgressBarScript", "deadkid", {}, true},
      {"ProgressBarScript", "slenderappear", {}, true},
      {"WeaponEffects", "ImpactEffects", {K::ObjectRef, K::Vec3, K::Bool, K::Bool, K::Vec3}},
      {"WeaponEffects", "BulletMarks", {K::ObjectRef, K::Vec3, K::Vec3, K::Bool}},
      {"RemoveBody", "RemoveTimer", {}, true},
      {"WeaponPickup", "PickUpItem", {}},
      {"WeaponPickup", "DestroyWeapon", {K::Float}, true},
  };
  for (const auto& row : table) {
    const TypeDesc* type = TypeRegistry::instance().find(row.type);
    // Unlike in expectDefaults, this assertion stands in the test body, so a missing type or
    // operation ends the test and leaves the later rows unchecked.
    ASSERT_NE(type, nullptr) << row.type;
    const OpDesc* op = type->op(row.name);
    ASSERT_NE(op, nullptr) << row.type << "." << row.name << " is not a registered operation";
    // Signature mismatches do not stop the loop, so one run reports every wrong row up to the
    // first missing name.
    EXPECT_EQ(op->params, row.params) << row.type << "." << row.name;
    EXPECT_EQ(op->startsRoutine, row.routine) << row.type << "." << row.name;
  }
}

}  // namespace
}  // namespace sd
