/*
 * Does its whole job in onEnable: turn to the camera, compose the text, pay the value out, then
 * refresh the HUD gold line. The refresh comes last, so the keys already hold the new totals when
 * it runs. composeText is virtual, which lets a subclass change the wording while the payment
 * stays here.
 */
#include "level/score.h"

#include "engine/camera.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "level/gold_text.h"
#include "level/level_rules.h"
#include "player/camera_control.h"
#include "player/fps_player.h"
#include "player/player_weapons.h"

namespace sd {

SD_REGISTER_COMPONENT(Score);

void Score::describe(TypeInfo<Score>& t) {
  t.field("score", &Score::score).field("weapon", &Score::weapon);
}

void Score::composeText(std::string& out) const {
  out.assign(1, '+');
  out += std::to_string(score);
}

void Score::onEnable() {
  if (Camera* camera = world().mainCamera())
    object().placement().lookAt(camera->object().placement().position());
  // A pop-up without a text mesh shows nothing but still pays.
  if (auto* mesh = object().get<TextMesh3D>()) composeText(mesh->text);

  Prefs& p = prefs();
  weapon = p.get(keys::Weapon);
  // The chosen weapon gets the value as ammunition; a weapon number with no weapon pays no ammunition.
  if (CameraControl* control = CameraControl::ofMainCamera(world())) {
    SceneObject* weaponSet = control->weaponObj.get();
    PlayerWeapons* weapons = weaponSet ? weaponSet->getInChildren<PlayerWeapons>(true) : nullptr;
    if (WeaponBehavior* w = weapons ? weapons->weaponAt(weapon) : nullptr) {
      w->ammo = level_rules::addSaturated(w->ammo, score);
      // With 990 rounds and a score of 25 the sum is 1015, which is stored as 999.
      if (w->ammo >= 1000) w->ammo = 999;
    }
  }
  p.set(keys::GoldLevel, level_rules::addSaturated(p.get(keys::GoldLevel), score));
  p.set(keys::Gold, level_rules::addSaturated(p.get(keys::Gold), score));

  FPSPlayer* player = CameraControl::mainPlayer(world());
  SceneObject* goldLine = player ? player->GoldText.get() : nullptr;
  if (auto* line = goldLine ? goldLine->get<GoldText>() : nullptr) line->UpdateGold();
}

}  // namespace sd
