#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sd {

class SceneObject;

// Where an object sits: local values relative to its parent; world values derived through the parents.
class Placement {
 public:
  explicit Placement(SceneObject& owner) : owner_(owner) {}

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p) { localPosition_ = p; }
  void setLocalRotation(const glm::quat& r) { localRotation_ = glm::normalize(r); }
  void setLocalScale(const glm::vec3& s) { localScale_ = s; }
  // Euler angles in degrees (pitch about x, yaw about y, roll about z).
  void setLocalEulerDegrees(const glm::vec3& degrees);
  glm::vec3 localEulerDegrees() const;

  glm::mat4 localMatrix() const;
  glm::mat4 worldMatrix() const;
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& world);
  void setRotation(const glm::quat& world);
  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }

  // Axes of the object in world space; forward is +z.
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  // Turns the object so that forward points at the target (keeping world up where possible).
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

 private:
  SceneObject& owner_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
};

// A rotation that turns +z to face `direction`.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up = {0, 1, 0});

}  // namespace sd
