/*
 * Keeps a triangle mesh as two editable lists and hands it to the rest of physics in two forms: a
 * key that identifies the current state of the mesh, and scaled triangles appended to a caller's
 * lists. The setters all end in setMesh(), which replaces both lists and raises the revision
 * stored in the key. problem() guards the triangle output, so a mesh with bad indices adds
 * nothing.
 */
#include "engine/physics/mesh_shape.h"

#include <fmt/format.h>

#include "engine/scene_object.h"

namespace sd {

SD_REGISTER_COMPONENT(MeshShape);

void MeshShape::describe(TypeInfo<MeshShape>& t) {
  t.inherit<CollisionShape>().field("vertices", &MeshShape::vertices).field("indices", &MeshShape::indices);
}

ShapeKey MeshShape::keyAtScale(const glm::vec3& scale) const {
  ShapeKey k = CollisionShape::keyAtScale(scale);
  k.kind = ShapeKind::Mesh;
  k.a = static_cast<float>(vertices.size());
  k.b = static_cast<float>(indices.size());
  // The key holds the list's address, not its contents, so an edit in place goes unnoticed until
  // meshChanged() raises the revision.
  k.data = vertices.data();
  k.revision = revision_;
  return k;
}

void MeshShape::appendLocalTriangles(std::vector<glm::vec3>& outVertices,
                                     std::vector<int>& outIndices) const {
  if (!problem().empty()) return;
  const glm::vec3 scale = object().placement().lossyScale();
  // Indices are shifted past what the lists already hold: after 8 earlier vertices, index 2
  // becomes 10.
  const int base = static_cast<int>(outVertices.size());
  for (const glm::vec3& v : vertices) outVertices.push_back(v * scale);
  for (int i : indices) outIndices.push_back(base + i);
}

void MeshShape::setMesh(std::vector<glm::vec3> newVertices, std::vector<int> newIndices) {
  vertices = std::move(newVertices);
  indices = std::move(newIndices);
  meshChanged();
}

void MeshShape::setBox(const glm::vec3& size) {
  const glm::vec3 h = size * 0.5f;
  std::vector<glm::vec3> v;
  // Each bit of i picks the sign on one axis: corner 5 (binary 101) is (+x, -y, +z).
  for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  setMesh(std::move(v), {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                         2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6});
}

void MeshShape::setPlane(float sizeX, float sizeZ) {
  const float x = sizeX * 0.5f;
  const float z = sizeZ * 0.5f;
  setMesh({{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}, {0, 2, 1, 0, 3, 2});
}

std::string MeshShape::problem() const {
  if (indices.empty()) return "the mesh has no triangles";
  if (indices.size() % 3 != 0)
    return fmt::format("the mesh has {} indices, which is not a whole number of triangles", indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size())
      return fmt::format("index {} of the mesh is {}, but there are only {} vertices", i, indices[i],
                         vertices.size());
  return {};
}

}  // namespace sd
