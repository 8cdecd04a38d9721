/*
 * Drives an image's opacity in a straight line over time, with alpha() working out the value from
 * the elapsed time and apply() writing it to the image.
 */
#include "player/screen_fade.h"

#include <algorithm>

#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(ScreenFade);

void ScreenFade::describe(TypeInfo<ScreenFade>& t) {
  t.field("image", &ScreenFade::image)
      .field("alphaFrom", &ScreenFade::alphaFrom)
      .field("alphaTo", &ScreenFade::alphaTo)
      .field("fadeLength", &ScreenFade::fadeLength)
      .field("elapsed", &ScreenFade::elapsed)
      .op("FadeTo", &ScreenFade::FadeTo);
}

void ScreenFade::onStart() {
  if (!image) image = object().get<UiImage>();
  apply();
}

float ScreenFade::alpha() const {
  // Also avoids dividing by a zero length, so such a fade jumps straight to its end.
  if (fadeLength <= 0.f || elapsed >= fadeLength) return alphaTo;
  return alphaFrom + (alphaTo - alphaFrom) * (elapsed / fadeLength);
}

void ScreenFade::FadeTo(float target, float seconds) {
  // Must come first: alpha() still needs the old fade's values.
  alphaFrom = alpha();
  alphaTo = std::clamp(target, 0.f, 1.f);
  fadeLength = std::max(seconds, 0.f);
  elapsed = 0.f;
  apply();
}

void ScreenFade::apply() {
  if (UiImage* i = image.get()) i->color.a = alpha();
}

void ScreenFade::onFrame() {
  elapsed = std::min(elapsed + time().deltaTime(), std::max(fadeLength, 0.f));
  apply();
}

}  // namespace sd
