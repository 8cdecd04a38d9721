#pragma once

#include <string>

namespace sd {

class World;

// Where the running level stands, read as a player reads it off the screen: which mode the run keys
// chose, the score ("GoldLevel") against the target ("Gold"), the time played against the limit, and
// whether the win or the lose panel is up. Read-only: it never writes a key or a field.
class LevelOutcome {
 public:
  enum class Mode { None, Timed, Free, Assault, Survival };

  // The level of the active scene; `inLevel` is false in a scene without a referee.
  static LevelOutcome read(World& world);

  bool inLevel = false;
  Mode mode = Mode::None;
  int level = 0;
  int score = 0;        // "GoldLevel"
  int target = 0;       // "Gold"
  float seconds = 0.f;  // game seconds played
  float limit = 0.f;    // game seconds the countdown allows (timed levels); 0 without a countdown
  bool won = false;     // the win panel is up
  bool lost = false;    // the lose panel is up without the win panel, or the player is dead
  bool playerDead = false;

  bool ended() const { return won || lost; }
  static const char* modeName(Mode mode);
  // One line: "won in 84.2 s of 305 s, score 750 of 700" (no limit: "won in 84.2 s, ...").
  std::string summary() const;
};

}  // namespace sd
