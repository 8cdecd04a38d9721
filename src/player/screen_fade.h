#pragma once

#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"

namespace sd {

// A full-screen image whose opacity runs from one value to another over a number of game seconds: the
// black fade over the screen when the player dies.
class ScreenFade : public Component {
 public:
  static void describe(TypeInfo<ScreenFade>& t);

  Ref<UiImage> image;      // the image that covers the screen; the one on this object when empty
  float alphaFrom = 0.f;   // opacity at the start
  float alphaTo = 0.f;     // opacity at the end
  float fadeLength = 0.f;  // seconds
  float elapsed = 0.f;

  void onStart() override;
  void onFrame() override;
  // Starts a fade from the current opacity.
  void FadeTo(float alpha, float seconds);
  float alpha() const;

 private:
  void apply();
};

}  // namespace sd
