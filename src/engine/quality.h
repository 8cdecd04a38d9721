#pragma once

#include <array>
#include <string_view>

namespace sd {

// A named graphics preset. The presenter reads it; headless runs keep and report the level.
struct QualityPreset {
  std::string_view name;
  float drawDistance;  // metres, also where the fog closes in
  bool shadows;
  float resolutionScale;  // fraction of the window's width and height the 3D scene is drawn at
  float particleShare;    // fraction of the live particles drawn (0 to 1)
};

class QualitySettings {
 public:
  static constexpr std::array<QualityPreset, 3> kPresets = {{
      // Low draws the scene at half the window's size and copies it up; Medium keeps every pixel but
      // gives up the shadows and part of the view; High has it all.
      {"Low", 60.f, false, 0.5f, 0.5f},
      {"Medium", 120.f, false, 1.f, 0.75f},
      {"High", 250.f, true, 1.f, 1.f},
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
