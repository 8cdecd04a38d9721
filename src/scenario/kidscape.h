#pragma once

#include <glm/glm.hpp>

#include "engine/type_registry.h"

namespace sd {

// The escape zone of a rescue level: a kid (tag "kid1") that reaches it is safe. Its brain stops, its
// navigation agent goes off, it is moved to the scene's safe spot with two of its parts hidden, and "Kid"
// becomes 1 for the wave counter.
class kidscape : public Component {
 public:
  static void describe(TypeInfo<kidscape>& t);

  glm::vec3 escapePosition{-27.f, 0.f, 143.f};  // the safe spot of the scene's layout (world position)

  void onTriggerEnter(CollisionShape& other) override;
};

}  // namespace sd
