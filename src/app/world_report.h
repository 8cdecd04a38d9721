#pragma once

#include <functional>
#include <map>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/type_registry.h"

namespace sd {

class World;

// A text the player can see (or could, were it active): every HUD text, UI text, 3D text, button label
// and immediate-mode label.
struct ShownText {
  std::string path;
  const char* type;
  bool active;
  const std::string& text;
  Color color;
  const glm::vec2* pixelOffset;  // HUD texts only
  int fontSize;
};
void forEachShownText(World& world, const std::function<void(const ShownText&)>& visit);

// The automation report: scene, frame, clocks, screen, keys, objects, texts, audio and log lines since the
// last report. Its shape is part of the test interface; keep it stable.
nlohmann::json worldReport(World& world);

// Extra report sections by name, filled in by services the executable installs.
std::map<std::string, std::function<nlohmann::json(World&)>>& reportSections();

}  // namespace sd
