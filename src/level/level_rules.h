#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/hud_layout.h"

namespace sd {

class Prefs;

class HudText;
struct Color;
struct Screen;

// The level's arithmetic and texts, kept apart from the components so each rule reads as one function.
// Every number comes from the preference store, where a damaged value can be anything: the arithmetic is
// done wide and saturated to 32 bits instead of overflowing.
namespace level_rules {

// a + b, held within the 32-bit range of a stored key.
std::int32_t addSaturated(std::int64_t a, std::int64_t b);

// The mode keys that decide what a level is.
struct ModeKeys {
  int level = 0;
  int map = 0;
  int assault = 0;
  int survival = 0;
  int nonStop = 0;
  int freeMode = 0;
  friend bool operator==(const ModeKeys&, const ModeKeys&) = default;
};
// The mode keys as stored now.
ModeKeys readModeKeys(const Prefs& prefs);

// The target written into "Gold" at level start. `randomFourToSix` is drawn by the caller (4, 5 or 6) and
// used only by an assault run of level 5 or above.
std::int32_t levelTarget(const ModeKeys& keys, int randomFourToSix);
// Whether the target needs the random draw, so the caller draws only then (the draw order stays fixed).
bool targetNeedsRandom(const ModeKeys& keys);
// Seconds on the countdown at level start.
float countdownSeconds(int level);

// The opening banner. False when the banner keeps the text it has in the scene.
bool bannerText(const ModeKeys& keys, std::string& out);
// The target line of the HUD. False when the line keeps its previous text.
bool targetLineText(const ModeKeys& keys, std::int32_t gold, std::string& out);

// "{0:00}:{1:00}" of whole minutes and seconds; negative times read as 00:00. Reuses `out`'s buffer.
void appendClock(float seconds, std::string& out);

// "LevelUnlock" after a won timed level.
std::int32_t unlockAfterWin(std::int32_t levelUnlock, int level, int nonStop);

// The legacy screen text layout lives in the engine's UI; the level code knows it by these names too.
using ::sd::fontPixels;
using ::sd::layoutHudText;

}  // namespace level_rules
}  // namespace sd
