/*
 * Gathers debug lines and labels into capped buffers; spheres go through line(), so they share its
 * cap.
 */
#include "engine/render/debug_draw.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace sd {

void DebugDraw::clear() {
  lines_.clear();
  // Old labels stay in place so their strings' storage can be reused; only entries below the count
  // are current.
  labelCount_ = 0;
}

void DebugDraw::line(const glm::vec3& from, const glm::vec3& to, const Color& color) {
  if (lines_.capacity() == 0) lines_.reserve(1024);
  if (lines_.size() >= kMaxLines) return;
  lines_.push_back({from, to, color});
}

void DebugDraw::wireSphere(const glm::vec3& c, float radius, const Color& color) {
  const float step = glm::two_pi<float>() / kSphereSegments;
  // 16 steps on three circles make 48 lines; near the cap only part of a sphere is kept.
  for (int i = 0; i < kSphereSegments; ++i) {
    const float a = step * static_cast<float>(i), b = a + step;
    const float ca = std::cos(a) * radius, sa = std::sin(a) * radius;
    const float cb = std::cos(b) * radius, sb = std::sin(b) * radius;
    line(c + glm::vec3(ca, sa, 0), c + glm::vec3(cb, sb, 0), color);
    line(c + glm::vec3(ca, 0, sa), c + glm::vec3(cb, 0, sb), color);
    line(c + glm::vec3(0, ca, sa), c + glm::vec3(0, cb, sb), color);
  }
}

void DebugDraw::label(const glm::vec3& at, std::string_view text, const Color& color) {
  if (labelCount_ >= kMaxLabels) return;
  // Grows only when every kept slot is already in use.
  if (labelCount_ == labels_.size()) labels_.emplace_back();
  Label& l = labels_[labelCount_++];
  l.at = at;
  l.text.assign(text);
  l.color = color;
}

}  // namespace sd
