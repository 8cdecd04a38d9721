#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"

namespace sd {

class AudioSource;
class FPSPlayer;
class MultiDimensionalInt;
class NPCSpawner;
class WarmupText;
class WaveText;

// Runs the waves of a level whose NPCs come from spawn points (survival). At the level's start it clears
// the per-level objective keys, builds the wave counter and the warm-up display from their templates,
// loads the wave record into its spawn points and counts down the warm-up; when the countdown runs out it
// plays the start sound and lets the spawn points go. While the level runs it mirrors the kills, pages
// and rescues onto the counter. Winning is the referee's business; `FinalWave` is an end-of-level sequence
// that scene events may start. Times in game seconds.
//
// Each display template carries two text components of its kind, its own and one in a child; every value
// is written to both. A wave record with fewer entries than spawn points leaves the extra points as they
// are, with one warning naming the manager.
class WaveManager : public Component {
 public:
  static void describe(TypeInfo<WaveManager>& t);

  // --- configuration ---
  std::vector<Ref<NPCSpawner>> NpcSpawners;
  std::vector<Ref<MultiDimensionalInt>> waves;  // only the first record is used
  float warmupTime = 30.f;
  std::string waveStartFx;
  std::string waveEndFx;
  Ref<SceneObject> waveGuiObj;    // template of the counter display
  Ref<SceneObject> warmupGuiObj;  // template of the warm-up display
  Ref<SceneObject> win;
  bool robot = false;
  bool alien = false;

  // --- state ---
  int killzombies = 0;  // kill target shown on the counter: "Level" × 5
  int killedNpcs = 0;   // kills of this manager's spawn points since the wave was set up
  int NpcsToSpawn = 0;
  int waveNumber = 1;
  float countDown = 0.f;  // runs on below 0, down to -2.75
  float startTime = -512.f;
  bool fxPlayed = false;
  bool fxPlayed2 = false;
  Ref<AudioSource> asource;
  Ref<SceneObject> waveGuiObjInstance;
  Ref<WaveText> waveText;                // registered as "WaveText"
  std::vector<Ref<WaveText>> waveTexts;  // registered as "WaveText2": own first, then children
  Ref<SceneObject> warmupGuiObjInstance;
  Ref<WarmupText> warmupText;                // "WarmupText"
  std::vector<Ref<WarmupText>> warmupTexts;  // "WarmupText2"
  Ref<HudText> WarmupGUIText1;
  Ref<HudText> WarmupGUIText2;
  Color tempColor;
  Color tempColor2;
  Ref<FPSPlayer> FPSPlayerComponent;

  Routine StartWave();
  Routine FadeWarmupText();
  Routine FinalWave();

  void onStart() override;
  void onFrame() override;

 private:
  // The two text components of each display that every value goes to: the display's own and the first
  // in a child. Missing ones are skipped.
  WaveText* counterText(int which) const;
  WarmupText* warmupLine(int which) const;
  void writeCountdown();
  void applyWarmupColors();
  void loadWave();
};

}  // namespace sd
