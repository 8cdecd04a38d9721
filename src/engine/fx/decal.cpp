/*
 * Keeps a mark fixed to the object it is on. The point and normal are stored in the host's own
 * space, and follow() turns them back into a world position and rotation on enable and at each
 * late frame. With no host, follow() leaves the placement as it was and visible() is false.
 */
#include "engine/fx/decal.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/placement.h"
#include "engine/scene_object.h"

namespace sd {

SD_REGISTER_COMPONENT(Decal);

namespace {
struct KindName {
  const char* name;
  DecalKind kind;
};
constexpr KindName kKinds[] = {{"bullet", DecalKind::Bullet},
                               {"melee", DecalKind::Melee},
                               {"blood", DecalKind::Blood},
                               {"scorch", DecalKind::Scorch},
                               {"crack", DecalKind::Crack}};
}  // namespace

void Decal::describe(TypeInfo<Decal>& t) {
  t.field("kind", &Decal::kind)
      .field("color", &Decal::color)
      .field("size", &Decal::size)
      .field("spin", &Decal::spin)
      .field("attachedTo", &Decal::attachedTo)
      .field("hostPoint", &Decal::hostPoint)
      .field("hostNormal", &Decal::hostNormal);
}

DecalKind Decal::decalKind() const {
  for (const KindName& k : kKinds)
    if (kind == k.name) return k.kind;
  // A kind that matches no entry in the table, such as a misspelt one in a scene, counts as a
  // bullet mark.
  return DecalKind::Bullet;
}

bool Decal::visible() const {
  const SceneObject* host = attachedTo.get();
  return host && object().activeInHierarchy() && host->activeInHierarchy() && size > 0.f;
}

void Decal::follow() {
  const SceneObject* host = attachedTo.get();
  if (!host) return;
  const glm::mat4 world = host->placement().worldMatrix();
  // Normals go through the inverse transpose, so a mark on a stretched box still faces out of it.
  glm::vec3 normal = glm::inverse(glm::transpose(glm::mat3(world))) * hostNormal;
  const float length = glm::length(normal);
  normal = length > 1e-6f ? normal / length : glm::vec3(0.f, 0.f, 1.f);
  // Y cannot serve as up when the normal runs almost along it, as on a floor with normal (0, 1,
  // 0), so Z takes over there.
  const glm::vec3 up = std::abs(normal.y) > 0.99f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
  // Spin is the right-hand factor, so it turns the mark about its own Z axis before the facing is
  // applied.
  const glm::quat facing = lookRotation(normal, up) * glm::angleAxis(glm::radians(spin), glm::vec3(0, 0, 1));
  Placement& p = object().placement();
  p.setPosition(glm::vec3(world * glm::vec4(hostPoint, 1.f)));
  p.setRotation(facing);
}

}  // namespace sd
