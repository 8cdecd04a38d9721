#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/type_registry.h"

namespace sd {

// Places the collectable page of a page level at one of three spots, chosen at random when it starts,
// lying flat (Euler angles 90, 270, 0). The spots belong to the scene's layout: each scene sets its own.
class pageposition : public Component {
 public:
  static void describe(TypeInfo<pageposition>& t);

  std::vector<glm::vec3> spots{{24.105f, 11.374f, 0.f}, {-12.56f, -15.94f, 0.f}, {7.49f, 1.97f, -12.75f}};

  void onStart() override;
};

}  // namespace sd
