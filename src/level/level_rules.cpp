#include "level/level_rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/prefs.h"
#include "engine/text_format.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "game_state/keys.h"

namespace sd::level_rules {

namespace {
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(v < kMin ? kMin : (v > kMax ? kMax : v));
}

// The map names and the first level of each map, as the banner and the target line show them.
struct MapDay {
  int firstLevelOffset;
  const char* name;
};
constexpr MapDay kMapDays[] = {{0, " HOUSE"},        {10, " OFFICE"}, {20, " SUPERMARKET"},
                               {30, " PIZZA HOUSE"}, {40, " MUSEUM"}, {50, " CITY"}};
// Appends a whole number at least two characters wide, zero-padded, as "{:02}" writes it. The clock
// redraws every frame; this is a few instructions where the general formatter parses its pattern anew.
void appendTwoDigits(long long value, std::string& out) {
  if (value >= 0 && value < 10) {
    out.push_back('0');
    out.push_back(static_cast<char>('0' + value));
    return;
  }
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}
}  // namespace

std::int32_t addSaturated(std::int64_t a, std::int64_t b) {
  return clamp32(a + b);
}

bool targetNeedsRandom(const ModeKeys& k) {
  return k.assault == 1 && k.map >= 99 && k.level >= 5;
}

ModeKeys readModeKeys(const Prefs& prefs) {
  ModeKeys k;
  k.level = prefs.get(keys::Level);
  k.map = prefs.get(keys::Map);
  k.assault = prefs.get(keys::Assault);
  k.survival = prefs.get(keys::SurvivalMode);
  k.nonStop = prefs.get(keys::NonStopMode);
  k.freeMode = prefs.get(keys::FREEMODE);
  return k;
}

std::int32_t levelTarget(const ModeKeys& k, int randomFourToSix) {
  const std::int64_t level = k.level;
  std::int64_t gold = 200 * level + 500;
  if (k.assault == 1) {
    if (k.map == 6) gold = 5 * level;
    if (k.map == 7) gold = 25 * level;
    if (k.map == 8) gold = 15 * level;
    if (k.map >= 99) {
      gold = level + 1;
      if (k.level >= 5) gold = randomFourToSix;
    }
  }
  return clamp32(gold);
}

float countdownSeconds(int level) {
  return static_cast<float>(5.0 * level + 300.0);
}

bool bannerText(const ModeKeys& k, std::string& out) {
  if (k.freeMode == 1) {
    out = "FREE MODE";
    return true;
  }
  if (k.survival == 1 || k.assault == 1) {
    out = k.assault == 1 ? formatText("KILL OBJECTIVES \n \n MISSION {}", k.level)
                         : formatText("SMASH ZOMBIES, ROBOTS AND ALIENS \n \n WAVE {}", k.level);
    return true;
  }
  if (k.level > 60 || k.nonStop == 1) {
    out = formatText("SMASH ALL OBJECTS \n \n DAY {}", k.level);
    return true;
  }
  if (k.map < 0 || k.map > 5) return false;
  const MapDay& day = kMapDays[k.map];
  out =
      formatText("SMASH ALL OBJECTS \n \n DAY {}{}", std::int64_t{k.level} - day.firstLevelOffset, day.name);
  return true;
}

bool targetLineText(const ModeKeys& k, std::int32_t gold, std::string& out) {
  out.clear();
  if (k.survival == 1 || k.assault == 1) {
    formatAppend(out, "Objectives: {}\n MISSION {}", gold, k.level);
    if (k.assault == 1) {
      const char* sector = k.map == 6   ? "SECRET BASE"
                           : k.map == 7 ? "CEMENTERY"
                           : k.map == 8 ? "ALIEN SHIP"
                                        : nullptr;
      if (sector) {
        out.clear();
        formatAppend(out, "Target Score: {}\n {} SECTOR {}", gold, sector, k.level);
      }
    }
    return true;
  }
  if (k.nonStop != 0) {
    formatAppend(out, "Target Score: {}\n DAY {} NON STOP", gold, k.level);
    return true;
  }
  if (k.level > 60) {
    formatAppend(out, "Target Score: {}\n DAY {}", gold, k.level);
    return true;
  }
  if (k.map < 0 || k.map > 5) return false;
  const MapDay& day = kMapDays[k.map];
  formatAppend(out, "Target Score: {}\n DAY {}{}", gold, std::int64_t{k.level} - day.firstLevelOffset,
               day.name);
  return true;
}

void appendClock(float seconds, std::string& out) {
  // A clock never shows a negative time. A time from a damaged content value is held to a bound that
  // whole minutes still fit in, instead of overflowing the conversion.
  constexpr double kLongestClock = 1e15;
  double t = std::isfinite(seconds) && seconds > 0.f ? static_cast<double>(seconds) : 0.0;
  if (t > kLongestClock) t = kLongestClock;
  const auto minutes = static_cast<long long>(std::floor(t / 60.0));
  const auto secs = static_cast<long long>(std::floor(t - 60.0 * static_cast<double>(minutes)));
  appendTwoDigits(minutes, out);
  out.push_back(':');
  appendTwoDigits(secs, out);
}

std::int32_t unlockAfterWin(std::int32_t levelUnlock, int level, int nonStop) {
  std::int32_t unlock = levelUnlock;
  if (unlock < std::int64_t{level} + 1 && unlock <= 60 && nonStop == 0) {
    unlock += 1;
    // The tenth level of each map is free play, which nothing wins: step over it.
    if (unlock % 10 == 0 && unlock >= 10 && unlock <= 60) unlock += 1;
  }
  return unlock;
}

}  // namespace sd::level_rules
