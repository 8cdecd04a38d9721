#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class UiImage;

// The scenario progress bar, one per level scene: either the kid's danger bar (hits on the kid fill it a
// tenth at a time; full kills the kid and shows the lose panel 1.5 s later) or the slender bar (the player's
// shots fill it; full destroys the Slender figure and writes "Slender" = 1). The bar also makes the Slender
// figure vanish and come back in turns of 10 to 19 s. Everyone reaches the bar through `Instance`, the last
// bar enabled.
//
// The bar's state is the fill amount of the filled image on its object, 0 .. `maxWidth`.
class ProgressBarScript : public Component {
 public:
  static void describe(TypeInfo<ProgressBarScript>& t);

  // The shared bar: the last one enabled; empty once it is destroyed.
  static inline Ref<ProgressBarScript> Instance;

  Ref<UiImage> slider;       // the filled image on this object, found at enable
  float maxWidth = 1.f;      // fill amount of a full bar, set at enable
  Ref<SceneObject> slender;  // the Slender figure; none in kid levels
  Ref<SceneObject> lose;     // the level's lose panel

  void onEnable() override;
  void onDestroy() override;

  // Slender bar step: adds x to the fraction; a full bar writes "Slender" = 1 and destroys the figure.
  void AddValue(float x);
  // Kid's danger bar step: adds x; the hit that fills the bar starts deadkid, once per full bar.
  void AddValuekid(float x);
  // Sets the bar to the fraction x, at most full.
  void UpdateDisplay(float x);
  void ResetBar();

  // The kid dies; the lose panel shows 1.5 s later.
  Routine deadkid();
  // Slender shows and hides in turns of 10 to 19 s until it is gone.
  Routine slenderappear();

 private:
  float fill() const;
  void step(float x);
  bool kidLost_ = false;  // deadkid has started for the bar as it is now full
};

}  // namespace sd
