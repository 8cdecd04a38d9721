#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/physics/ray_hit.h"
#include "engine/type_registry.h"

namespace sd {

// A rocket from the rocket launcher: it flies straight on its body (no gravity) and blows up with the
// explosive on its object at the first thing in its way (found along the stretch flown each frame, so
// it cannot pass through a thin wall), or when its fuel runs out after `lifeTime`.
class Rocket : public Component {
 public:
  static void describe(TypeInfo<Rocket>& t);

  float lifeTime = 6.f;  // seconds of flight before it blows up on its own

  void onStart() override;
  void onFrame() override;

 private:
  void blowUp();
  glm::vec3 lastPosition_{0.f};
  float born_ = 0.f;
  std::vector<RayHit> hits_;  // kept, so a flight allocates nothing once the list has grown
};

}  // namespace sd
