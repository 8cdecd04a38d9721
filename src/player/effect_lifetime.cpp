/*
 * Ages an effect each frame, moving and scaling it until its lifetime is used up and the object is
 * destroyed.
 */
#include "player/effect_lifetime.h"

#include <algorithm>

#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(EffectLifetime);

void EffectLifetime::describe(TypeInfo<EffectLifetime>& t) {
  t.field("lifetime", &EffectLifetime::lifetime)
      .field("startScale", &EffectLifetime::startScale)
      .field("endScale", &EffectLifetime::endScale)
      .field("rise", &EffectLifetime::rise)
      .field("age", &EffectLifetime::age);
}

void EffectLifetime::onEnable() {
  // Enabling the effect again replays it from the start.
  age = 0.f;
  object().placement().setLocalScale(glm::vec3(startScale));
}

void EffectLifetime::onFrame() {
  const float dt = time().deltaTime();
  age += dt;
  if (rise != 0.f) object().placement().translate(glm::vec3(0.f, rise * dt, 0.f));
  // A lifetime of 0 or less counts as finished, which also avoids the division. With lifetime 2,
  // age 0.5 and scales 1 to 3, phase is 0.25 and the scale 1.5.
  const float phase = lifetime > 0.f ? std::clamp(age / lifetime, 0.f, 1.f) : 1.f;
  object().placement().setLocalScale(glm::vec3(startScale + (endScale - startScale) * phase));
  if (phase >= 1.f) object().destroy();
}

}  // namespace sd
