#pragma once

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sd {

class SceneObject;

// Where an object sits: local values relative to its parent; world values derived through the parents.
// The world pose is cached: a change of the local values (or of the parent) marks the object and its
// descendants stale, and the next world read recomputes it once. Reading the world pose of an object
// that did not move costs no walk up the parents.
class Placement {
 public:
  explicit Placement(SceneObject& owner) : owner_(owner) {}

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  // A setter given the value the placement already has changes nothing (no change is counted).
  void setLocalPosition(const glm::vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    localChanged(false);
  }
  void setLocalRotation(const glm::quat& r) {
    const glm::quat n = glm::normalize(r);
    if (n == localRotation_) return;
    localRotation_ = n;
    localChanged(false);
  }
  // Both at once, with one change; a pose equal to the current one changes nothing.
  void setLocalPose(const glm::vec3& p, const glm::quat& r) {
    const glm::quat n = glm::normalize(r);
    if (p == localPosition_ && n == localRotation_) return;
    localPosition_ = p;
    localRotation_ = n;
    localChanged(false);
  }
  void setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    localChanged(true);
  }
  // Euler angles in degrees (pitch about x, yaw about y, roll about z).
  void setLocalEulerDegrees(const glm::vec3& degrees);
  glm::vec3 localEulerDegrees() const;

  glm::mat4 localMatrix() const;
  const glm::mat4& worldMatrix() const {
    refresh();
    return worldMatrix_;
  }
  glm::vec3 position() const {
    refresh();
    return glm::vec3(worldMatrix_[3]);
  }
  const glm::quat& rotation() const {
    refresh();
    return worldRotation_;
  }
  const glm::vec3& lossyScale() const {
    refresh();
    return worldScale_;
  }
  void setPosition(const glm::vec3& world);
  void setRotation(const glm::quat& world);
  // Both at once, with one change: the same local values as setPosition then setRotation, for movers
  // that set both every frame (each change walks the whole subtree).
  void setPose(const glm::vec3& worldPosition, const glm::quat& worldRotation);
  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }

  // Axes of the object in world space; forward is +z.
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  // Turns the object so that forward points at the target (keeping world up where possible).
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

  // Counts changes of the world pose (its own or any parent's, and re-parenting): a reader that kept the
  // count from its last look knows whether anything moved since. Starts at 1.
  std::uint64_t changeCount() const { return changeCount_; }
  // Counts changes of the local values alone (position, rotation, scale), not of the parents: a reader
  // that works relative to the parent (a character's hit zones under its model) skips parts that only
  // rode along. Starts at 1.
  std::uint64_t localChangeCount() const { return localChangeCount_; }
  // Counts what may change the world scale: the local scale set, any parent's, and re-parenting. Most
  // objects move every frame but never change size; a reader of the scale checks this count instead.
  // Starts at 1.
  std::uint64_t scaleChangeCount() const { return scaleChangeCount_; }
  // The parent changed: the world pose follows the new one.
  void parentChanged() { worldChanged(true); }

 private:
  void localChanged(bool scale) {
    ++localChangeCount_;
    worldChanged(scale);
  }
  // The world pose moved (and, with `scale`, perhaps the world scale): this object and its subtree.
  void worldChanged(bool scale);
  void refresh() const {
    if (stale_) recompute();
  }
  void recompute() const;

  SceneObject& owner_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  // The rotation of the last Euler angles set: models are turned by yaw every frame, mostly to the yaw
  // they already have, and the same angles then cost no sines. Not a number until first set.
  glm::vec3 eulerDegrees_{std::numeric_limits<float>::quiet_NaN()};
  glm::quat eulerRotation_{1.f, 0.f, 0.f, 0.f};
  std::uint64_t changeCount_ = 1;
  std::uint64_t localChangeCount_ = 1;
  std::uint64_t scaleChangeCount_ = 1;
  mutable bool stale_ = true;
  mutable bool inverseStale_ = true;
  mutable glm::mat4 worldMatrix_{1.f};
  mutable glm::mat4 inverseWorld_{1.f};
  mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable glm::vec3 worldScale_{1.f};
};

// A rotation that turns +z to face `direction`.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up = {0, 1, 0});

}  // namespace sd
