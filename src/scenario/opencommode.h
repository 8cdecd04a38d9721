#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

// The usable part of a piece of furniture (a drawer, a cabinet door, a closet, the bookcase, the TV remote).
// The player's use action sends "PickUpItem"; the piece is recognised by its object's name and plays the
// matching open or close clip on the furniture's animation player, which sits on the parent object. After
// each use the piece's own collision shape is off for 1 s, so one press acts once.
class opencommode : public Component {
 public:
  static void describe(TypeInfo<opencommode>& t);

  bool open = false;
  std::string pickupSound;  // played when opening
  std::string fullSound;    // played after the open or close sound, for the pieces that have one
  std::string closeSound;   // played when closing

  void PickUpItem();
  Routine retard();

 private:
  void playClipOnParent(const char* clip);
  void playSound(const std::string& clip, float volume = 0.75f);
  void toggle(const char* openClip, const char* closeClip);
  void startRetard();
};

}  // namespace sd
