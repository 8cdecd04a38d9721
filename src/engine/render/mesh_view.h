#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/primitive_geometry.h"
#include "engine/type_registry.h"

namespace sd {

class UiImage;

// One primitive of a mesh view as it stands in the world: a unit shape (box, sphere, cylinder or plane)
// taken there by `model`, its normals by `normalMatrix`, inside a sphere of `radius` metres round `centre`.
struct MeshPart {
  PrimitiveShape shape = PrimitiveShape::Box;
  glm::mat4 model{1.f};
  glm::mat3 normalMatrix{1.f};
  glm::vec3 centre{0.f};
  float radius = 0.f;
  bool mirrored = false;  // the placement turns the shape inside out (an odd number of negative scales)
};

// What a mesh view is drawn with: up to three parts (a capsule is a cylinder and two round caps) and a
// sphere in world space that holds them all.
struct MeshWorldShape {
  PrimitiveShape shape = PrimitiveShape::Box;  // the view's own shape
  std::array<MeshPart, 3> parts{};
  int partCount = 0;
  glm::vec3 centre{0.f};
  float radius = 0.f;
};

// How an object looks: one primitive of the given size (scaled further by the object's placement),
// a colour and optionally a texture from content/textures. Shapes: "box", "sphere", "capsule",
// "cylinder", "plane". Models are built from several objects with a MeshView each. A filled image
// (`UiImage.filled`) on the same object makes the shape a bar in the world: only the image's
// `fillAmount` share of its width is shown, from the left as seen by someone it faces (its +x side).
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

  // The world shape, rebuilt only when the object moved (its placement's change count) or the shape,
  // size or offset changed since the last call; drawing a still scene costs no matrix work.
  const MeshWorldShape& worldShape() const;

  void onEnable() override;

 private:
  Ref<UiImage> fill_;  // a filled image on the same object, found at enable
  mutable MeshWorldShape worldShape_;
  mutable std::uint64_t worldShapeCount_ = 0;
  mutable std::string worldShapeName_;
  mutable glm::vec3 worldShapeSize_{0.f}, worldShapeOffset_{0.f};
  mutable float worldShapeFill_ = 1.f;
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
