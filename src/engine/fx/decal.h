#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

// What a decal shows; the presenter has one picture per kind.
enum class DecalKind : std::uint8_t { Bullet = 0, Melee = 1, Blood = 2, Scorch = 3, Crack = 4 };
constexpr int kDecalKindCount = 5;

// A mark on a surface: a bullet hole, a blade scratch, a blood splat, a blast scorch, a crack in glass.
// Marks left in play are pooled objects (see DecalPool); a scene may also place its own (a stain on a
// wall). Each follows the object it marks, so a mark on a door swings with it and hides while it is
// hidden; a pooled one goes back to the pool when what it marks is destroyed.
class Decal : public Component {
 public:
  static void describe(TypeInfo<Decal>& t);

  std::string kind = "bullet";          // "bullet", "melee", "blood", "scorch" or "crack"
  Color color{1.f, 1.f, 1.f, 1.f};      // tint of the kind's picture
  float size = 0.1f;                    // metres across
  float spin = 0.f;                     // degrees about the surface normal
  Ref<SceneObject> attachedTo;          // the object marked; empty while the decal waits in the pool
  glm::vec3 hostPoint{0.f};             // where, in the marked object's own space
  glm::vec3 hostNormal{0.f, 0.f, 1.f};  // the surface's outward normal, in the marked object's space

  DecalKind decalKind() const;
  // Shown only while in use and while what it marks is shown.
  bool visible() const;
  // Moves the decal's object onto the surface of what it marks.
  void follow();

  void onEnable() override { follow(); }
  void onLateFrame() override { follow(); }

 private:
  friend class DecalPool;
  std::uint64_t placedOrder_ = 0;  // which decal the pool reuses first when all are taken
};

}  // namespace sd
