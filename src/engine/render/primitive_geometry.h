#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace sd {

// The primitive shapes a MeshView can show. A capsule is drawn as a cylinder with two sphere caps, so it
// has no mesh of its own.
enum class PrimitiveShape { Box, Sphere, Cylinder, Plane, Capsule };

// Unknown names read as a box, the MeshView default, so a typo still shows something on screen.
PrimitiveShape primitiveShapeByName(std::string_view name);

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

// Triangle lists of unit shapes, centred on the origin: a box of extents 1, a sphere of diameter 1, a
// cylinder of diameter 1 and height 1 along y, and a 1 × 1 plane in x/z facing +y. A MeshView scales them
// by its size. Built once when the presenter starts. Triangles run counter-clockwise seen from outside,
// so back faces of the closed shapes can be culled.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

class PrimitiveGeometry {
 public:
  static MeshData box();
  static MeshData sphere(int slices = 24, int stacks = 16);
  static MeshData cylinder(int slices = 24);
  static MeshData plane();
};

}  // namespace sd
