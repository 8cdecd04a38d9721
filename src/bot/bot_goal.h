#pragma once

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/scene_object.h"

namespace sd {

// What the bot is after now.
struct BotGoal {
  enum class Kind {
    None,
    Smash,      // break `target`, a prop
    Kill,       // kill `target`, a hostile NPC
    FetchKid,   // walk up to the kid `target` and tell it to follow (use)
    EscortKid,  // walk to `place`, the escape zone, with the kid following
    Collect,    // walk up to `target` (the page, a weapon lying about) and pick it up (use)
    Explore,    // walk to `place`, where hostiles come from
  };
  Kind kind = Kind::None;
  Ref<SceneObject> target;
  glm::vec3 place{0.f};

  static const char* kindName(Kind kind) {
    switch (kind) {
      case Kind::Smash:
        return "smash";
      case Kind::Kill:
        return "kill";
      case Kind::FetchKid:
        return "fetch the kid";
      case Kind::EscortKid:
        return "lead the kid out";
      case Kind::Collect:
        return "pick up";
      case Kind::Explore:
        return "look for hostiles";
      case Kind::None:
        break;
    }
    return "nothing";
  }
};

}  // namespace sd
