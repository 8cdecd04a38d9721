/*
 * Keeps a level's progress in the fill amount of a UI image and acts when it is full. Both
 * AddValue and AddValuekid go through step and UpdateDisplay, then read the fill back to see
 * whether the end is reached. A separate routine, started at enable, makes the Slender figure come
 * and go.
 */
#include "scenario/progress_bar_script.h"

#include "damage/character_damage.h"
#include "engine/anim/animation_player.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "npc/ai.h"

namespace sd {

SD_REGISTER_COMPONENT(ProgressBarScript);

void ProgressBarScript::describe(TypeInfo<ProgressBarScript>& t) {
  t.field("slider", &ProgressBarScript::slider)
      .field("maxWidth", &ProgressBarScript::maxWidth)
      .field("slender", &ProgressBarScript::slender)
      .field("lose", &ProgressBarScript::lose)
      .op("AddValue", &ProgressBarScript::AddValue)
      .op("AddValuekid", &ProgressBarScript::AddValuekid)
      .op("UpdateDisplay", &ProgressBarScript::UpdateDisplay)
      .op("ResetBar", &ProgressBarScript::ResetBar)
      .op("deadkid", &ProgressBarScript::deadkid)
      .op("slenderappear", &ProgressBarScript::slenderappear);
}

// Enabling overwrites slider and maxWidth from the scene and empties the bar, so progress does not
// survive a disable and enable.
void ProgressBarScript::onEnable() {
  Instance = this;
  slider = object().get<UiImage>();
  maxWidth = 1.f;
  UpdateDisplay(0.f);
  startRoutine("slenderappear", slenderappear());
}

// The comparison leaves the entry alone when a newer bar has already taken it over.
void ProgressBarScript::onDestroy() {
  // A bar of a world that has gone must not stay reachable from the next one.
  if (Instance.get() == this) Instance.reset();
}

// With no image this reads 0, so steps never reach a maxWidth of 1 and neither ending fires.
float ProgressBarScript::fill() const {
  return slider ? slider->fillAmount : 0.f;
}

void ProgressBarScript::UpdateDisplay(float x) {
  if (!slider) return;
  float amount = maxWidth * x;
  if (amount >= maxWidth) amount = maxWidth;
  slider->fillAmount = amount;
  // Any drop below full re-arms the kid's death for the next time the bar fills.
  if (amount < maxWidth) kidLost_ = false;
}

void ProgressBarScript::ResetBar() {
  UpdateDisplay(0.f);
}

void ProgressBarScript::step(float x) {
  const float fraction = fill() * 100.f / maxWidth / 100.f;
  UpdateDisplay(fraction + x);
}

void ProgressBarScript::AddValue(float x) {
  step(x);
  if (fill() >= maxWidth) {
    prefs().set(keys::Slender, 1);
    if (slender) world().destroy(*slender);
  }
}

void ProgressBarScript::AddValuekid(float x) {
  step(x);
  // The kid dies once per full bar: later hits on a full bar change nothing.
  if (fill() >= maxWidth && !kidLost_) {
    kidLost_ = true;
    startRoutine("deadkid", deadkid());
  }
}

Routine ProgressBarScript::deadkid() {
  // A level without its kid (or a kid without brain or health) still shows the lose panel: the bar is full.
  if (SceneObject* kid = world().findWithTag("kid1")) {
    if (AI* brain = kid->get<AI>()) {
      if (CharacterDamage* health = brain->CharacterDamageComponent.get()) {
        health->hitPoints = 0.f;
        health->die = true;
      }
      // The brain's routines stop before "die" starts, so none of them can play another clip over
      // it. This routine runs on the bar and goes on.
      brain->stopAllRoutines();
      if (AnimationPlayer* animation = brain->AnimationComponent.get()) animation->play("die");
    }
  } else {
    log().warningf(
        "ProgressBarScript on {}: the kid's bar is full but no object is tagged \"kid1\"; the "
        "level is lost all the same.",
        object().path());
  }
  co_await seconds(1.5f);
  setActiveIfSet(lose, true);
}

Routine ProgressBarScript::slenderappear() {
  if (!slender) co_return;
  float t = static_cast<float>(random().range(10, 20));
  co_await seconds(t);
  // One t serves a hidden spell and the visible spell before it: with t 12 the figure vanishes
  // after 12 s and returns 12 s later, then a new t is drawn. The reference is tested again after
  // each wait because AddValue may have destroyed the figure meanwhile.
  for (;;) {
    if (!slender) co_return;
    slender->setActive(false);
    slender->placement().setPosition(glm::vec3(0.f));
    co_await seconds(t);
    if (!slender) co_return;
    slender->setActive(true);
    co_await nextFrame();
    t = static_cast<float>(random().range(10, 20));
    co_await seconds(t);
  }
}

}  // namespace sd
