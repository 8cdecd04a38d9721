#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// Puts the collision shapes of its object and of its children into the navigation bake; without one in
// the object's parent chain a shape is not baked. The nearest NavStatic up the chain decides:
//   walkable  the tops of the shapes are ground agents walk on (slopes up to the bake's limit);
//   blocks    the volume of boxes, spheres and capsules keeps agents out (below a walkable top).
// A floor: walkable. A crate or a wall: blocks, not walkable (its top stays out of the mesh). A platform
// reached by a ramp: both. Neither: left out. Meshes are surfaces only: they never block by volume.
// Trigger shapes, disabled shapes, inactive objects and objects with a PhysicsBody are never baked.
class NavStatic : public Component {
 public:
  static void describe(TypeInfo<NavStatic>& t);

  bool walkable = true;
  bool blocks = true;
};

}  // namespace sd
