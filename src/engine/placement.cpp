#include "engine/placement.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene_object.h"

namespace sd {

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 f = direction / len;
  glm::vec3 u = up;
  if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f)
    u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  glm::vec3 r = glm::normalize(glm::cross(u, f));
  u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

void Placement::setLocalEulerDegrees(const glm::vec3& degrees) {
  if (degrees != eulerDegrees_) {
    const glm::vec3 rad = glm::radians(degrees);
    // Yaw, then pitch, then roll: the order a first-person camera expects.
    glm::quat yaw = glm::angleAxis(rad.y, glm::vec3(0, 1, 0));
    glm::quat pitch = glm::angleAxis(rad.x, glm::vec3(1, 0, 0));
    glm::quat roll = glm::angleAxis(rad.z, glm::vec3(0, 0, 1));
    eulerRotation_ = glm::normalize(yaw * pitch * roll);
    eulerDegrees_ = degrees;
  }
  if (eulerRotation_ == localRotation_) return;
  localRotation_ = eulerRotation_;
  localChanged(false);
}

glm::vec3 Placement::localEulerDegrees() const {
  const glm::vec3 f = localRotation_ * glm::vec3(0, 0, 1);
  const glm::vec3 u = localRotation_ * glm::vec3(0, 1, 0);
  const float yaw = std::atan2(f.x, f.z);
  const float pitch = std::asin(glm::clamp(-f.y, -1.f, 1.f));
  glm::quat noRoll = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
  const glm::vec3 u0 = noRoll * glm::vec3(0, 1, 0);
  const float roll = std::atan2(glm::dot(glm::cross(u0, u), f), glm::dot(u0, u));
  return glm::degrees(glm::vec3(pitch, yaw, roll));
}

namespace {
// The product of two placement matrices (rotation, scale and translation, last row 0 0 0 1). The terms
// a general product adds for that last row are exact zeros and ones, so this gives the same bits as
// glm's product for finite values with a quarter of the work.
glm::mat4 affineProduct(const glm::mat4& a, const glm::mat4& b) {
  glm::mat4 r;
  for (int c = 0; c < 3; ++c) r[c] = a[0] * b[c][0] + a[1] * b[c][1] + a[2] * b[c][2];
  r[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
  for (int c = 0; c < 3; ++c) r[c][3] = 0.f;
  r[3][3] = 1.f;
  return r;
}
}  // namespace

glm::mat4 Placement::localMatrix() const {
  // Translate, rotate, scale: the rotation's columns scaled, the position beside them.
  const glm::mat3 rotation = glm::mat3_cast(localRotation_);
  glm::mat4 m(1.f);
  for (int c = 0; c < 3; ++c) m[c] = glm::vec4(rotation[c] * localScale_[c], 0.f);
  m[3] = glm::vec4(localPosition_, 1.f);
  return m;
}

void Placement::worldChanged(bool scale) {
  // The whole subtree hears of it, stale or not: its change counts must move with every change.
  ++changeCount_;
  scaleChangeCount_ += scale ? 1u : 0u;
  stale_ = true;
  inverseStale_ = true;
  for (const auto& child : owner_.children()) child->placement().worldChanged(scale);
}

void Placement::recompute() const {
  const SceneObject* parent = owner_.parent();
  if (parent) {
    const Placement& p = parent->placement();
    worldMatrix_ = affineProduct(p.worldMatrix(), localMatrix());
    worldRotation_ = p.rotation() * localRotation_;
    worldScale_ = p.lossyScale() * localScale_;
  } else {
    worldMatrix_ = localMatrix();
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  stale_ = false;
  inverseStale_ = true;
}

void Placement::setPosition(const glm::vec3& world) {
  const SceneObject* parent = owner_.parent();
  setLocalPosition(parent ? parent->placement().inverseTransformPoint(world) : world);
}

void Placement::setRotation(const glm::quat& world) {
  const SceneObject* parent = owner_.parent();
  setLocalRotation(parent ? glm::inverse(parent->placement().rotation()) * world : world);
}

void Placement::setPose(const glm::vec3& worldPosition, const glm::quat& worldRotation) {
  const SceneObject* parent = owner_.parent();
  if (!parent) {
    setLocalPose(worldPosition, worldRotation);
    return;
  }
  const Placement& p = parent->placement();
  setLocalPose(p.inverseTransformPoint(worldPosition), glm::inverse(p.rotation()) * worldRotation);
}

void Placement::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 d = target - position();
  if (glm::length(d) < 1e-6f) return;
  setRotation(lookRotation(d, worldUp));
}

glm::vec3 Placement::transformPoint(const glm::vec3& local) const {
  return glm::vec3(worldMatrix() * glm::vec4(local, 1.f));
}

glm::vec3 Placement::inverseTransformPoint(const glm::vec3& world) const {
  refresh();
  if (inverseStale_) {
    inverseWorld_ = glm::inverse(worldMatrix_);
    inverseStale_ = false;
  }
  return glm::vec3(inverseWorld_ * glm::vec4(world, 1.f));
}

}  // namespace sd
