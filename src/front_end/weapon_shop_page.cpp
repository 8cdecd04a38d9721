/*
 * Carries out the actions the weapon-shop pages share and redraws their widgets from the
 * preference store. Purchases change only the store and play a sound; the show functions read the
 * new values back, so no result is passed between them.
 */
#include "front_end/weapon_shop_page.h"

#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "front_end/audio_link.h"
#include "game_state/keys.h"
#include "game_state/store.h"

namespace sd {

void WeaponShopPage::upgrade(const UpgradeRule& rule) {
  // A refused upgrade shows nothing and plays nothing.
  if (tryUpgrade(prefs(), rule)) playClipOnce(object(), cash);
}

void WeaponShopPage::buy(const BuyRule& rule) {
  if (tryBuy(prefs(), rule)) playClipOnce(object(), cash);
}

void WeaponShopPage::pick(const char* key, int weapon, const char* nextScene) {
  // The choice is stored before the load is requested, so the next scene can read it.
  prefs().set(key, weapon);
  world().loadScene(nextScene);
}

void WeaponShopPage::showGoldAndSoldier() {
  if (UiText* gold = GoldText.get()) formatGold(gold->text, prefs().get(keys::Gold));
  // The marks are switched one way only; without the flag they keep their scene state.
  if (game_state::isExactlyOne(prefs(), keys::Soldier)) {
    if (SceneObject* on = SoldierOn.get()) on->setActive(true);
    if (SceneObject* off = SoldierOff.get()) off->setActive(false);
  }
}

void WeaponShopPage::showUpgrade(const Ref<UiText>& text, const UpgradeRule& rule) {
  if (UiText* t = text.get()) formatUpgrade(t->text, rule.ammunition, prefs().get(rule.key));
}

void WeaponShopPage::hideLockIfOwned(const Ref<SceneObject>& lock, const char* flag) {
  if (!game_state::isExactlyOne(prefs(), flag)) return;
  // The test skips the switch once the lock is hidden.
  if (SceneObject* o = lock.get(); o && o->activeSelf()) o->setActive(false);
}

}  // namespace sd
