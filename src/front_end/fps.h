#pragma once

#include <string>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// On-screen frame-time and frame-rate counter: an exponential moving average of the scaled frame
// duration, drawn as an immediate-mode label in the top strip of the screen.
class fps : public Component {
 public:
  static void describe(TypeInfo<fps>& t);

  static constexpr float kSmoothing = 0.1f;

  float deltaTime = 0.f;  // smoothed frame time in seconds

  void onFrame() override;
  void onGui() override;

  // "{0:0.0} ms ({1:0.} fps)" into `out`, reusing its buffer.
  static void formatCounter(std::string& out, float smoothedSeconds);

 private:
  std::string text_;
};

}  // namespace sd
