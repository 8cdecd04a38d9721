#include "front_end/fps.h"

#include <cmath>

#include "engine/text_format.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(fps);

void fps::describe(TypeInfo<fps>& t) {
  t.field("deltaTime", &fps::deltaTime);
}

void fps::onFrame() {
  deltaTime += (time().deltaTime() - deltaTime) * kSmoothing;
}

void fps::formatCounter(std::string& out, float smoothedSeconds) {
  out.clear();
  // 1/0 is infinite before the first frame (and while paused): shown as such rather than as a number.
  // The counter's format rounds halves away from zero (2.5 fps reads "3 fps"); the formatter on its own
  // would round them to even.
  const double ms = std::round(static_cast<double>(smoothedSeconds) * 1000.0 * 10.0) / 10.0;
  const float rate = smoothedSeconds > 0.f ? 1.f / smoothedSeconds : INFINITY;
  if (std::isfinite(rate))
    formatAppend(out, "{:.1f} ms ({:.0f} fps)", ms, std::round(static_cast<double>(rate)));
  else
    formatAppend(out, "{:.1f} ms (Infinity fps)", ms);
}

void fps::onGui() {
  const int w = world().screen().width;
  const int h = world().screen().height;
  formatCounter(text_, deltaTime);
  world().ui().label(0.f, 0.f, static_cast<float>(w), static_cast<float>(h * 2 / 100), text_, h * 2 / 50,
                     Color{1.f, 1.f, 1.f, 1.f}, TextAnchor::UpperLeft);
}

}  // namespace sd
