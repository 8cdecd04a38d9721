#pragma once

#include <array>
#include <string_view>

namespace sd {

// A named graphics preset. The presenter reads it; headless runs keep and report the level.
struct QualityPreset {
  std::string_view name;
  float drawDistance;  // metres, also where the fog closes in
  bool shadows;
  float resolutionScale;  // fraction of the window's pixels rendered
};

class QualitySettings {
 public:
  static constexpr std::array<QualityPreset, 3> kPresets = {{
      {"Low", 60.f, false, 0.5f},
      {"Medium", 120.f, false, 0.6f},
      {"High", 250.f, true, 1.f},
  }};

  int level() const { return level_; }
  void setLevel(int level) {
    level_ = level < 0 ? 0 : (level >= static_cast<int>(kPresets.size()) ? 2 : level);
  }
  const QualityPreset& preset() const { return kPresets[level_]; }

 private:
  int level_ = 2;
};

}  // namespace sd
