#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/type_registry.h"

namespace sd {

// Lines and labels in world space for a debug view, collected each frame and drawn over the scene by the
// presenter. Buffers are kept between frames, so a steady view allocates nothing; past the limits further
// shapes are dropped. [Limit: 16384 lines, 256 labels]
class DebugDraw {
 public:
  static constexpr std::size_t kMaxLines = 16384;
  static constexpr std::size_t kMaxLabels = 256;
  static constexpr int kSphereSegments = 16;  // per circle of a wire sphere

  struct Line {
    glm::vec3 from, to;
    Color color;
  };
  struct Label {
    glm::vec3 at;  // world point the text is centred over
    std::string text;
    Color color;
  };

  void clear();
  void line(const glm::vec3& from, const glm::vec3& to, const Color& color);
  // Three circles round the centre (across x, y and z).
  void wireSphere(const glm::vec3& centre, float radius, const Color& color);
  void label(const glm::vec3& at, std::string_view text, const Color& color);

  const std::vector<Line>& lines() const { return lines_; }
  std::size_t labelCount() const { return labelCount_; }
  const Label& labelAt(std::size_t i) const { return labels_[i]; }

 private:
  std::vector<Line> lines_;
  std::vector<Label> labels_;
  std::size_t labelCount_ = 0;
};

}  // namespace sd
