#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// How an object looks: one primitive of the given size (scaled further by the object's placement),
// a colour and optionally a texture from content/textures. Shapes: "box", "sphere", "capsule",
// "cylinder", "plane". Models are built from several objects with a MeshView each.
class MeshView : public Component {
 public:
  static void describe(TypeInfo<MeshView>& t);

  std::string shape = "box";
  glm::vec3 size{1.f, 1.f, 1.f};  // box extents, or diameter/height for round shapes
  glm::vec3 offset{0.f, 0.f, 0.f};
  Color color{0.7f, 0.7f, 0.7f, 1.f};
  std::string texture;
  bool castShadows = true;
  // Gives light instead of taking it: drawn unlit and added over the scene, casting no shadow (muzzle
  // flashes, lamps, screens).
  bool glow = false;
};

// The scene's sun: shines along its object's forward axis, plus an ambient share everywhere.
class DirectionalLight : public Component {
 public:
  static void describe(TypeInfo<DirectionalLight>& t);

  Color color{1.f, 0.96f, 0.9f, 1.f};
  float intensity = 1.f;
  Color ambient{0.35f, 0.37f, 0.42f, 1.f};
};

}  // namespace sd
