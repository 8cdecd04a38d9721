#include "damage/ammopickupmore.h"

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/physics/collision_shape.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "game_state/store.h"

namespace sd {

SD_REGISTER_COMPONENT(Ammopickupmore);

void Ammopickupmore::describe(TypeInfo<Ammopickupmore>& t) {
  t.field("enter", &Ammopickupmore::enter)
      .field("i", &Ammopickupmore::i)
      .field("grannyicon", &Ammopickupmore::grannyicon)
      .field("zombieicon", &Ammopickupmore::zombieicon)
      .field("minigun", &Ammopickupmore::minigun)
      .field("rpg", &Ammopickupmore::rpg)
      .field("granny", &Ammopickupmore::granny)
      .field("zombie", &Ammopickupmore::zombie)
      .op("prize", &Ammopickupmore::prize);
}

void Ammopickupmore::onStart() {
  // A box without one of its prizes still opens; the missing prize is never drawn (see drawPrize).
  struct Named {
    const char* field;
    const Ref<SceneObject>& object;
  };
  for (const Named n :
       {Named{"minigun", minigun}, Named{"rpg", rpg}, Named{"granny", granny}, Named{"zombie", zombie}}) {
    if (!n.object.get())
      log().warningf("Ammopickupmore on {}: no {} prize is set; the box gives another prize instead.",
                     object().path(), n.field);
  }
}

bool Ammopickupmore::grannyAllowed() const {
  const Prefs& p = prefs();
  return p.get(keys::Grannynumber) <= 4 &&
         (game_state::isExactlyOne(p, keys::Granny1) || game_state::isExactlyOne(p, keys::Granny));
}

void Ammopickupmore::onTriggerEnter(CollisionShape& other) {
  if (enter || !other.object().compareTag("Player")) return;
  enter = true;
  i = random().range(5, 10);
  if (auto* sound = object().get<AudioSource>()) sound->setEnabled(true);  // it plays on enable
  if (auto* anim = object().get<AnimationPlayer>()) anim->play("boxopen");
  startRoutine("prize", prize());
}

void Ammopickupmore::showOnly(SceneObject* shown) {
  for (SceneObject* icon : {minigun.get(), rpg.get(), grannyicon.get(), zombieicon.get()})
    if (icon) icon->setActive(icon == shown);
}

Routine Ammopickupmore::prize() {
  if (i > 0) {
    co_await seconds(0.2f);
    showOnly(minigun.get());
    co_await seconds(0.2f);
    showOnly(rpg.get());
    co_await seconds(0.2f);
    if (grannyAllowed()) {
      showOnly(grannyicon.get());
      co_await seconds(0.2f);
    }
    showOnly(zombieicon.get());
    i = i - 1;
    // Each round is its own routine, so the box never runs two at once.
    startRoutine("prize", prize());
    co_return;
  }
  if (SceneObject* won = drawPrize()) release(won, won == minigun.get() || won == rpg.get());
  world().destroy(object());
}

SceneObject* Ammopickupmore::drawPrize() {
  const int d = random().range(1, 5);
  SceneObject* won = nullptr;
  if (d == 2)
    won = rpg.get();
  else if (d == 3 && grannyAllowed())
    won = granny.get();
  else if (d == 4)
    won = zombie.get();
  // A disallowed granny, like a prize the box lacks, gives the minigun; lacking that too, the first
  // prize the box has.
  if (!won) won = minigun.get();
  for (SceneObject* fallback : {rpg.get(), zombie.get()})
    if (!won) won = fallback;
  showOnly(nullptr);
  return won;
}

void Ammopickupmore::release(SceneObject* prizeObject, bool usable) {
  prizeObject->setActive(true);
  if (usable) prizeObject->setTag("Usable");
  // Detached, the prize stays in the level when the box goes.
  prizeObject->setParent(nullptr);
}

}  // namespace sd
