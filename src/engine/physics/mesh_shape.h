#pragma once

#include <string>

#include "engine/physics/collision_shape.h"

namespace sd {

// A static triangle mesh: `vertices` in the object's local space and `indices`, three per triangle,
// counter-clockwise seen from the side that faces outwards (casts only hit that side). A mesh never
// moves a body: on an object with a PhysicsBody it stays separate geometry that follows the object.
// Edit the lists at run time through setMesh() (or call meshChanged() afterwards) so the physics world
// rebuilds it.
class MeshShape : public CollisionShape {
 public:
  static void describe(TypeInfo<MeshShape>& t);

  std::vector<glm::vec3> vertices;
  std::vector<int> indices;

  ShapeKey keyAtScale(const glm::vec3& scale) const override;
  void appendLocalTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

  void setMesh(std::vector<glm::vec3> newVertices, std::vector<int> newIndices);
  // A closed box of the given full size, centred on the origin.
  void setBox(const glm::vec3& size);
  // A flat rectangle in the x-z plane facing up, centred on the origin.
  void setPlane(float sizeX, float sizeZ);
  void meshChanged() { ++revision_; }
  // Empty when the lists form a usable mesh; otherwise a sentence saying what is wrong.
  std::string problem() const;

 private:
  long revision_ = 0;
};

}  // namespace sd
