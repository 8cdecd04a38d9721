/*
 * Runs a level from loadout to result, with the preference store as the link between its steps.
 * onCreate arms the player's weapons from the stored choices. onStart clears the level
 * bookkeeping, stores the target under Gold, sets the countdown and shows the opening banner.
 * onFrame then compares GoldLevel with Gold and, in timed levels, also runs the clock; either
 * outcome sets EndLevel and switches on a panel. Because onFrame acts on EndLevel, GoldLevel and
 * Gold, onStart must have reset them first.
 */
#include "level/dinosaur_count.h"

#include "engine/world.h"
#include "game_state/keys.h"
#include "level/level_rules.h"
#include "player/weapon_behavior.h"

namespace sd {

SD_REGISTER_COMPONENT(DinosaurCount);

void DinosaurCount::describe(TypeInfo<DinosaurCount>& t) {
  t.field("DinoCount", &DinosaurCount::DinoCount)
      .field("Timepositive", &DinosaurCount::Timepositive)
      .field("Map", &DinosaurCount::Map)
      .field("Level", &DinosaurCount::Level)
      .field("Weapon", &DinosaurCount::Weapon)
      .field("Weapon2", &DinosaurCount::Weapon2)
      .field("qualitylevel", &DinosaurCount::qualitylevel)
      .field("lose", &DinosaurCount::lose)
      .field("win", &DinosaurCount::win)
      .field("begin", &DinosaurCount::begin)
      .field("freemode", &DinosaurCount::freemode)
      .field("Unarmed", &DinosaurCount::Unarmed)
      .field("Flashlight", &DinosaurCount::Flashlight)
      .field("Knife", &DinosaurCount::Knife)
      .field("M1911", &DinosaurCount::M1911)
      .field("Shotgun", &DinosaurCount::Shotgun)
      .field("MP5", &DinosaurCount::MP5)
      .field("AK47", &DinosaurCount::AK47)
      .field("MP4", &DinosaurCount::MP4)
      .field("Sniper", &DinosaurCount::Sniper)
      .field("Katana", &DinosaurCount::Katana)
      .field("Bow", &DinosaurCount::Bow)
      .field("Shield", &DinosaurCount::Shield)
      .field("FragGrenade", &DinosaurCount::FragGrenade)
      .field("FragGrenade2", &DinosaurCount::FragGrenade2)
      .field("FragGrenade3", &DinosaurCount::FragGrenade3)
      .field("Baseball", &DinosaurCount::Baseball)
      .field("Minigun", &DinosaurCount::Minigun)
      .field("Rpg", &DinosaurCount::Rpg);
  describeLine(t);
}

namespace {

WeaponBehavior* weaponOn(const Ref<SceneObject>& object) {
  // Null both for an unset reference and for an object without a WeaponBehavior, so the callers
  // need a single test.
  return object ? object->get<WeaponBehavior>() : nullptr;
}

// Hands one weapon to the player with the bought upgrades; an empty key adds nothing for that stat.
void arm(Prefs& prefs, const Ref<SceneObject>& object, const char* ammoKey, const char* damageKey) {
  WeaponBehavior* weapon = weaponOn(object);
  if (!weapon) return;
  weapon->haveWeapon = true;
  // The upgrade is added to the weapon's own ammunition, not put in its place, and the sum
  // saturates instead of wrapping.
  if (ammoKey) weapon->ammo = level_rules::addSaturated(weapon->ammo, prefs.get(ammoKey));
  if (damageKey) weapon->damage = level_rules::addSaturated(weapon->damage, prefs.get(damageKey));
}

// Unlike arm, leaves ammunition and damage at the weapon's own values.
void give(const Ref<SceneObject>& object) {
  if (WeaponBehavior* weapon = weaponOn(object)) weapon->haveWeapon = true;
}

}  // namespace

// Runs as the scene loads, before any start step, so every weapon starts with its loadout.
void DinosaurCount::onCreate() {
  armLoadout();
}

void DinosaurCount::armLoadout() {
  Prefs& p = prefs();
  const int primary = p.get(keys::Weapon);
  // Ties a stored weapon number to the field holding its object and to its upgrade keys. The rows
  // keep a pointer to the field, so they must not outlive this component.
  struct Row {
    int value;
    Ref<SceneObject>* weapon;
    const char* ammoKey;
    const char* damageKey;
  };
  const Row primaries[] = {
      {2, &M1911, keys::M1911Ammo, keys::M1911Damage}, {3, &Shotgun, keys::ShotgunAmmo, keys::ShotgunDamage},
      {4, &MP5, keys::MP5Ammo, keys::MP5Damage},       {5, &AK47, keys::AK47Ammo, keys::AK47Damage},
      {6, &MP4, keys::M4Ammo, keys::M4Damage},         {7, &Sniper, keys::SniperAmmo, keys::SniperDamage},
  };
  // At most one row can match. A number without a row, such as 1, arms no gun here, and only 0
  // reaches the group handout below.
  for (const Row& row : primaries)
    if (row.value == primary) {
      arm(p, *row.weapon, row.ammoKey, row.damageKey);
      break;
    }

  const Row secondaries[] = {
      {1, &Knife, nullptr, keys::KnifeDamage},    {8, &Bow, keys::BowAmmo, keys::BowDamage},
      {9, &Katana, nullptr, keys::KatanaDamage},  {10, &FragGrenade, keys::GrenadeAmmo, keys::GrenadeDamage},
      {13, &Shield, nullptr, keys::ShieldDamage},
  };
  // Each secondary row is a test of its own; "Weapon2" is read anew for each, as it is stored.
  for (const Row& row : secondaries)
    if (p.get(keys::Weapon2) == row.value) arm(p, *row.weapon, row.ammoKey, row.damageKey);

  // Nothing chosen on a shop page hands out that page's whole group; the shield alone excludes the guns.
  if (p.get(keys::Weapon2) != 13 && p.get(keys::Weapon) == 0)
    for (Ref<SceneObject>* w : {&M1911, &Shotgun, &MP5, &AK47, &MP4, &Sniper}) give(*w);
  if (p.get(keys::Weapon2) == 0)
    for (Ref<SceneObject>* w : {&Knife, &Bow, &Katana, &FragGrenade, &Shield, &Baseball}) give(*w);
}

void DinosaurCount::onStart() {
  Prefs& p = prefs();
  p.set(keys::ExitMenu, 0);
  p.set(keys::GoldLevel, 0);
  // onFrame counts down only while this is 0, so a value left by the previous level would stop the
  // clock.
  p.set(keys::EndLevel, 0);

  const level_rules::ModeKeys mode = level_rules::readModeKeys(p);
  // The random number is drawn only for modes whose target depends on it; the others pass 0.
  const int draw = level_rules::targetNeedsRandom(mode) ? random().range(4, 7) : 0;
  // From here on Gold holds the target that onFrame compares GoldLevel with.
  p.set(keys::Gold, level_rules::levelTarget(mode, draw));

  DinoCount = level_rules::countdownSeconds(mode.level);
  // Copies taken once; onFrame and unlockNextLevel read the store instead.
  Map = p.get(keys::Map);
  Level = p.get(keys::Level);
  Weapon = p.get(keys::Weapon);
  Weapon2 = p.get(keys::Weapon2);
  if (HudText* text = fitToScreen()) {
    // The countdown rewrites its text every frame; one reservation keeps those frames allocation-free.
    text->text.reserve(32);
  } else {
    log().errorf("The level referee at {} has no HudText for its countdown; the countdown is not shown.",
                 object().path());
  }
  showBanner();
}

void DinosaurCount::showBanner() {
  Prefs& p = prefs();
  const level_rules::ModeKeys mode = level_rules::readModeKeys(p);
  // A free-mode value other than 0 or 1 leaves the banner panel untouched.
  if (mode.freeMode != 0 && mode.freeMode != 1) return;
  setActiveIfSet(begin, true);
  std::string text;
  // Without a text for this mode the panel stays switched on with the text it already has.
  if (!level_rules::bannerText(mode, text)) return;
  SceneObject* holder = begin ? begin->child(0) : nullptr;
  holder = holder ? holder->child(0) : nullptr;
  UiText* label = holder ? holder->get<UiText>() : nullptr;
  if (!label) {
    if (begin)
      log().errorf("The banner {} has no UiText on the first child of its first child; its text stays.",
                   begin->path());
    return;
  }
  label->text = std::move(text);
}

void DinosaurCount::onFrame() {
  Prefs& p = prefs();
  const float dt = time().deltaTime();
  Timepositive += dt;
  HudText* text = guiTextComponent.get();

  // Decided once per frame, before EndLevel can change below. The frame that ends the level still
  // completes this block, and the next one skips it, so the unlock is not repeated. These tests
  // ask for 0 while otherMode asks for 1: a stored FREEMODE of 2 satisfies neither.
  const bool timedMode = p.get(keys::EndLevel) == 0 && p.get(keys::FREEMODE) == 0 &&
                         p.get(keys::SurvivalMode) == 0 && p.get(keys::Assault) == 0;
  if (timedMode) {
    DinoCount -= dt;
    if (text) {
      text->text.assign("TIME: ");
      level_rules::appendClock(DinoCount, text->text);
      // The text has changed length, so it is laid out again after each rewrite.
      layout(*text);
      if (DinoCount < 30.f) text->color = Color{1.f, 0.f, 0.f, 1.f};
    }
    if (DinoCount <= 0.f) {
      // Removes the overshoot of the last frame: 0.01 s left and a frame of 0.03 s would end at
      // −0.02.
      DinoCount = 0.f;
      p.set(keys::EndLevel, 1);
      setActiveIfSet(lose, true);
    }
    // Tested after the time-out on purpose: a target reached in the last frame still counts as a win.
    if (p.get(keys::GoldLevel) >= p.get(keys::Gold)) {
      p.set(keys::EndLevel, 1);
      // Only a timed win gets here; the survival and assault win further down unlocks nothing.
      unlockNextLevel();
      setActiveIfSet(win, true);
    }
  }

  const bool otherMode =
      p.get(keys::FREEMODE) == 1 || p.get(keys::SurvivalMode) == 1 || p.get(keys::Assault) == 1;
  if (text && p.get(keys::EndLevel) == 0 && otherMode) {
    text->text.clear();
    layout(*text);
  }
  // EndLevel is read anew, so a level that ended above loses its clock text in the same frame.
  if (text && p.get(keys::EndLevel) == 1) {
    text->text.clear();
    layout(*text);
  }
  // EndLevel is not tested, so this repeats every frame once the target is reached, writing the
  // same values again. Free mode alone does not end here.
  if ((p.get(keys::SurvivalMode) == 1 || p.get(keys::Assault) == 1) &&
      p.get(keys::GoldLevel) >= p.get(keys::Gold)) {
    p.set(keys::EndLevel, 1);
    setActiveIfSet(win, true);
  }
}

void DinosaurCount::unlockNextLevel() {
  Prefs& p = prefs();
  p.set(keys::LevelUnlock,
        level_rules::unlockAfterWin(p.get(keys::LevelUnlock), p.get(keys::Level), p.get(keys::NonStopMode)));
}

}  // namespace sd
