/*
 * Sets up a level's wave and drives its displays. onStart prepares the saved keys, player link,
 * sound source and display copies, then starts StartWave, which loads the spawn points and counts
 * down frame by frame before handing the warm-up lines to FadeWarmupText. Meanwhile onFrame copies
 * kills and saved counters to the wave counter. The routines share countDown, the two colours and
 * the fxPlayed flags, so those fields carry the state from one stage to the next. FinalWave is
 * separate and isn't started by the others.
 */
#include "npc/wave_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "game_state/store.h"
#include "level/wave_text.h"
#include "npc/multi_dimensional_int.h"
#include "npc/npc_spawner.h"
#include "npc/warmup_text.h"
#include "player/camera_control.h"
#include "player/fps_player.h"

namespace sd {

SD_REGISTER_COMPONENT(WaveManager);

void WaveManager::describe(TypeInfo<WaveManager>& t) {
  t.field("NpcSpawners", &WaveManager::NpcSpawners)
      .field("waves", &WaveManager::waves)
      .field("warmupTime", &WaveManager::warmupTime)
      .field("waveStartFx", &WaveManager::waveStartFx)
      .field("waveEndFx", &WaveManager::waveEndFx)
      .field("waveGuiObj", &WaveManager::waveGuiObj)
      .field("warmupGuiObj", &WaveManager::warmupGuiObj)
      .field("win", &WaveManager::win)
      .field("robot", &WaveManager::robot)
      .field("alien", &WaveManager::alien)
      .field("killzombies", &WaveManager::killzombies)
      .field("killedNpcs", &WaveManager::killedNpcs)
      .field("NpcsToSpawn", &WaveManager::NpcsToSpawn)
      .field("waveNumber", &WaveManager::waveNumber)
      .field("countDown", &WaveManager::countDown)
      .field("startTime", &WaveManager::startTime)
      .field("fxPlayed", &WaveManager::fxPlayed)
      .field("fxPlayed2", &WaveManager::fxPlayed2)
      .field("asource", &WaveManager::asource)
      .field("waveGuiObjInstance", &WaveManager::waveGuiObjInstance)
      .field("WaveText", &WaveManager::waveText)
      .field("WaveText2", &WaveManager::waveTexts)
      .field("warmupGuiObjInstance", &WaveManager::warmupGuiObjInstance)
      .field("WarmupText", &WaveManager::warmupText)
      .field("WarmupText2", &WaveManager::warmupTexts)
      .field("WarmupGUIText1", &WaveManager::WarmupGUIText1)
      .field("WarmupGUIText2", &WaveManager::WarmupGUIText2)
      .field("tempColor", &WaveManager::tempColor)
      .field("tempColor2", &WaveManager::tempColor2)
      .field("FPSPlayerComponent", &WaveManager::FPSPlayerComponent)
      .op("StartWave", &WaveManager::StartWave)
      .op("FadeWarmupText", &WaveManager::FadeWarmupText)
      .op("FinalWave", &WaveManager::FinalWave);
}

namespace {

// A copy of a display template at the world origin with the manager's rotation, and its text components
// of type T: the copy's own first, then those of its children in depth order.
template <class T>
SceneObject* buildDisplay(World& world, const Ref<SceneObject>& model, const glm::quat& rotation, Ref<T>& own,
                          std::vector<Ref<T>>& all) {
  // With no template the output references keep their earlier values and the caller stores a null
  // instance; later code then skips the texts it can't find.
  const SceneObject* original = model.get();
  if (!original) return nullptr;
  SceneObject& copy = world.instantiate(*original, glm::vec3(0.f), rotation);
  own = copy.get<T>();
  std::vector<T*> found;
  copy.getAllInChildren<T>(found, true);
  all.clear();
  for (T* t : found) all.push_back(Ref<T>(t));
  return &copy;
}

}  // namespace

WaveText* WaveManager::counterText(int which) const {
  if (which == 0) return waveText.get();
  // Index 1 is the first child's text because buildDisplay lists the copy's own component at index
  // 0. A display with a single text gives null here.
  return waveTexts.size() > 1 ? waveTexts[1].get() : nullptr;
}

WarmupText* WaveManager::warmupLine(int which) const {
  if (which == 0) return warmupText.get();
  return warmupTexts.size() > 1 ? warmupTexts[1].get() : nullptr;
}

void WaveManager::onStart() {
  Prefs& p = prefs();
  // Level 3, for instance, gives a target of 15. Level itself is not among the keys cleared next,
  // so it survives for FinalWave.
  killzombies = p.get(keys::Level) * 5;
  game_state::setAll(p, {keys::Kid, keys::Page, keys::Slender, keys::EndLevel, keys::GoldLevel}, 0);
  if (Camera* camera = world().mainCamera())
    if (auto* control = camera->object().get<CameraControl>())
      if (SceneObject* player = control->playerObj.get()) FPSPlayerComponent = player->get<FPSPlayer>();

  auto& source = object().add<AudioSource>();
  source.spatialBlend = 0;
  source.playOnAwake = false;
  asource = source;

  const glm::quat rotation = object().placement().rotation();
  waveGuiObjInstance = buildDisplay(world(), waveGuiObj, rotation, waveText, waveTexts);
  // The target is written here because onFrame writes only after a kill or once a page or kid
  // value is nonzero; until then the counter would lack it.
  for (int which : {0, 1}) {
    if (WaveText* text = counterText(which)) {
      text->waveGui2 = killedNpcs;
      text->waveGui3 = killzombies;
    }
  }
  warmupGuiObjInstance = buildDisplay(world(), warmupGuiObj, rotation, warmupText, warmupTexts);
  // The fade changes only the alpha of these colours, so each line keeps its own configured hue.
  if (WarmupText* first = warmupLine(0)) tempColor = first->textColor;
  if (WarmupText* second = warmupLine(1)) tempColor2 = second->textColor;
  writeCountdown();
  if (WarmupText* first = warmupLine(0)) WarmupGUIText1 = first->object().get<HudText>();
  if (WarmupText* second = warmupLine(1)) WarmupGUIText2 = second->object().get<HudText>();

  startRoutine("StartWave", StartWave());
  for (int which : {0, 1}) {
    if (WaveText* text = counterText(which)) {
      // The flags are only raised, so a counter template that already has one set keeps it.
      if (robot) text->robot = true;
      if (alien) text->alien = true;
    }
  }
}

void WaveManager::writeCountdown() {
  for (int which : {0, 1})
    if (WarmupText* line = warmupLine(which)) line->warmupGui = countDown;
}

void WaveManager::applyWarmupColors() {
  if (HudText* text = WarmupGUIText1.get()) text->color = tempColor;
  if (HudText* text = WarmupGUIText2.get()) text->color = tempColor2;
}

// Hands each spawn point its count and delay from the record of the current wave. waveNumber is
// 1-based, so wave 1 reads waves[0]; a number outside the list gives no record, and the points
// keep their settings.
void WaveManager::loadWave() {
  const MultiDimensionalInt* record = waveNumber >= 1 && static_cast<std::size_t>(waveNumber) <= waves.size()
                                          ? waves[waveNumber - 1].get()
                                          : nullptr;
  const Prefs& p = prefs();
  // On an alien level, any one of these four keys being exactly one limits each point that has a
  // record entry to a single live NPC.
  const bool easyAliens =
      alien && (game_state::isExactlyOne(p, keys::Easy1) || game_state::isExactlyOne(p, keys::Robot1) ||
                game_state::isExactlyOne(p, keys::Easy) || game_state::isExactlyOne(p, keys::Robot));
  bool warned = false;
  for (std::size_t i = 0; i < NpcSpawners.size(); ++i) {
    NPCSpawner* point = NpcSpawners[i].get();
    if (!point) continue;
    if (!record || i >= record->NpcCounts.size() || i >= record->NpcDelay.size()) {
      // Reading past the record would hand the point a count nobody wrote; it keeps its own settings.
      if (!warned)
        log().warningf(
            "WaveManager on {}: the wave record has no count or delay for spawn point {} and on; those "
            "spawn points keep their own settings.",
            object().path(), i + 1);
      warned = true;
      continue;
    }
    point->NpcsToSpawn = record->NpcCounts[i];
    if (easyAliens) point->maxActiveNpcs = 1;
    point->spawnDelay = record->NpcDelay[i];
    // Adds to the running total, which StartWave must therefore zero first. Counts of 5 and 8 give
    // 13; points without an entry add nothing.
    NpcsToSpawn += point->NpcsToSpawn;
    point->pauseSpawning = true;
    point->spawnedNpcAmt = 0;
    point->huntPlayer = false;
    point->unlimitedSpawning = false;
  }
}

// Resets the wave state, then runs the warm-up. The total and waveNumber must be set before
// loadWave, which adds to the one and picks its record by the other.
Routine WaveManager::StartWave() {
  countDown = warmupTime;
  writeCountdown();
  NpcsToSpawn = 0;
  killedNpcs = 0;
  waveNumber = 1;
  tempColor.a = 1;
  tempColor2.a = 1;
  for (int which : {0, 1})
    if (WarmupText* line = warmupLine(which)) line->waveBegins = false;
  loadWave();

  for (;;) {
    for (int which : {0, 1})
      if (WarmupText* line = warmupLine(which)) line->verticalOffsetAmt = line->verticalOffset;
    // With the default startTime of -512 this holds from the first frame; a later startTime holds
    // the countdown until 3 s after it.
    if (time().time() > startTime + 3.f) {
      for (int which : {0, 1})
        if (WarmupText* line = warmupLine(which)) line->waveComplete = false;
      countDown -= time().deltaTime();
      writeCountdown();
    }
    applyWarmupColors();
    // fxPlayed limits this to one frame, although countDown stays at or below zero for nearly
    // three seconds more. Clearing fxPlayed2 rearms the end sound in FinalWave.
    if (countDown <= 0 && !waveStartFx.empty() && !fxPlayed) {
      for (const Ref<NPCSpawner>& point : NpcSpawners)
        if (NPCSpawner* s = point.get()) s->pauseSpawning = false;
      for (int which : {0, 1}) {
        if (WarmupText* line = warmupLine(which)) {
          // From here on WarmupText places itself when it next lays out, which it does as long as
          // the countdown keeps changing.
          line->waveBegins = true;
          if (robot) line->robot = true;
        }
      }
      fxPlayed = true;
      fxPlayed2 = false;
      if (AudioSource* source = asource.get()) source->playOneShot(waveStartFx, 1.f);
    }
    // The countdown runs on past zero to leave the line up for 2.75 s. A 30 s warm-up thus reaches
    // the fade after about 32.75 s.
    if (countDown <= -2.75f) {
      startRoutine("FadeWarmupText", FadeWarmupText());
      fxPlayed = false;
      // The routine must end here: its loop sets verticalOffsetAmt back to verticalOffset each
      // frame, which would undo the movement made by the fade.
      co_return;
    }
    co_await nextFrame();
  }
}

// Fades both lines over about one second, since alpha starts at 1 and loses the frame time each
// frame. Over that second the offset shifts by 0.05 of the screen height, or 54 pixels at 1080.
// countDown no longer changes, so at a steady screen width WarmupText doesn't write its own colour
// and offset over these.
Routine WaveManager::FadeWarmupText() {
  for (;;) {
    const float dt = time().deltaTime();
    tempColor.a -= dt;
    tempColor2.a -= dt;
    const Screen& screen = world().screen();
    for (int which : {0, 1}) {
      WarmupText* line = warmupLine(which);
      if (!line) continue;
      line->verticalOffsetAmt -= 0.05f * dt;
      HudText* text = (which == 0 ? WarmupGUIText1 : WarmupGUIText2).get();
      if (text)
        text->pixelOffset = {line->horizontalOffsetAmt * static_cast<float>(screen.width),
                             line->verticalOffsetAmt * static_cast<float>(screen.height)};
    }
    applyWarmupColors();
    // Both colours are tested even when the second line is missing; StartWave set both alphas to
    // 1, so they run out together.
    if (tempColor.a <= 0 && tempColor2.a <= 0) break;
    co_await nextFrame();
  }
  for (int which : {0, 1})
    if (WarmupText* line = warmupLine(which)) line->object().setActive(false);
}

// Marks the level as ended, plays the end effects and reveals the win object about 1.6 s later.
Routine WaveManager::FinalWave() {
  for (int which : {0, 1})
    if (WarmupText* line = warmupLine(which)) line->waveComplete = true;
  Prefs& p = prefs();
  p.set(keys::EndLevel, 1);
  // Unlocks the next level only if it isn't open yet. Finishing level 4 with LevelUnlock at 4
  // raises it to 5; replaying level 2 with it at 5 changes nothing.
  if (p.get(keys::LevelUnlock) < p.get(keys::Level) + 1) game_state::add(p, keys::LevelUnlock, 1);
  // fxPlayed2 keeps the sound and bullet time from starting again if the sequence is run twice in
  // one wave.
  if (!waveEndFx.empty() && !fxPlayed2) {
    if (AudioSource* source = asource.get()) source->playOneShot(waveEndFx, 1.f);
    if (FPSPlayer* player = FPSPlayerComponent.get())
      player->startRoutine("ActivateBulletTime", player->ActivateBulletTime(1.f));
    fxPlayed2 = true;
  }
  WarmupText* line = warmupText.get();
  if (line) line->setEnabled(false);
  co_await seconds(0.1f);
  // The reference is resolved again because the line may have been destroyed during the wait; the
  // pointer from before it must not be reused.
  if ((line = warmupText.get())) line->setEnabled(true);
  co_await seconds(1.5f);
  if (SceneObject* shown = win.get()) shown->setActive(true);
}

void WaveManager::onFrame() {
  WaveText* own = counterText(0);
  const Prefs& p = prefs();
  const int page = p.get(keys::Page);
  const int kid = p.get(keys::Kid);
  // Kills are compared with what the counter shows, while a nonzero page or kid value causes a
  // write on every frame. Only the display's own text is compared, but both texts are written,
  // which keeps them alike.
  if ((own && own->waveGui2 != killedNpcs) || page != 0 || kid != 0) {
    for (int which : {0, 1}) {
      if (WaveText* text = counterText(which)) {
        text->waveGui2 = killedNpcs;
        text->waveGui3 = killzombies;
        text->waveGui4 = page;
        text->waveGui5 = kid;
      }
    }
  }
}

}  // namespace sd
