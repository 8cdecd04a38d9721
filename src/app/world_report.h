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
// The report as indented JSON text. Texts that are not valid UTF-8 (a key from a hand-edited store, a
// line of a script) never stop it: keys show their stray bytes as \xNN, other texts a replacement mark.
std::string worldReportText(World& world);
// Valid UTF-8 kept as it is, every other byte written as \xNN.
std::string printableUtf8(const std::string& text);

// Extra report sections by name, filled in by services the executable installs.
std::map<std::string, std::function<nlohmann::json(World&)>>& reportSections();

}  // namespace sd
