/*
 * Answers a use of a furniture piece by looking its object's name up in a fixed table and acting
 * by the kind found there. The `open` flag carries the state between uses and picks the direction
 * of the next one. A use that changes the state also starts the retard routine, which blocks
 * further uses for a second.
 */
#include "scenario/opencommode.h"

#include <cstring>

#include "engine/anim/animation_player.h"
#include "engine/scene_object.h"
#include "game_state/tags.h"
#include "scenario/furniture_use.h"

namespace sd {

SD_REGISTER_COMPONENT(opencommode);

namespace {

// How a piece reacts to a use, by the name its object carries in the furniture sets.
enum class PieceKind { Toggle, OpensOnce, RemoteSwitch, ClosetOnce };

// One table row. The clips may be null only where the kind does not play them: closeClip is read
// for Toggle alone, and RemoteSwitch plays neither.
struct Piece {
  const char* objectName;
  PieceKind kind;
  const char* openClip;
  const char* closeClip;
};

// Names must match exactly, including case, so a renamed object stops reacting. A new Toggle row
// needs both clips.
constexpr Piece kPieces[] = {
    {"FPH_Commode_001", PieceKind::Toggle, "FPH_Commode_Open01", "FPH_Commode_Close01"},
    {"FPH_Commode_002", PieceKind::Toggle, "FPH_Commode_Open02", "FPH_Commode_Close02"},
    {"FPH_Commode_003", PieceKind::Toggle, "FPH_Commode_Open03", "FPH_Commode_Close03"},
    {"FPH_BedSideTable_001", PieceKind::Toggle, "FPH_BedsideTable_Open", "FPH_BedsideTable_Close"},
    {"FPH_BedSideTableTwo_001", PieceKind::Toggle, "FPH_BedsideTable2up_Open", "FPH_BedsideTable2up_Close"},
    {"FPH_BedSideTableTwo_002", PieceKind::Toggle, "FPH_BedsideTable2down_Open",
     "FPH_BedsideTable2down_Close"},
    {"DoorCabinet01", PieceKind::Toggle, "Cabinetrightopen", "Cabinetrightclose"},
    {"DoorCabinet02", PieceKind::Toggle, "Cabinetleftopen", "Cabinetleftclose"},
    {"book_open", PieceKind::OpensOnce, "Library", nullptr},
    {"LogHouse_RemoteControl", PieceKind::RemoteSwitch, nullptr, nullptr},
    {"FPH_Closet_001", PieceKind::ClosetOnce, "closet", nullptr},
    {"FPH_Closet_002", PieceKind::Toggle, "closet2open", "closet2close"},
};

}  // namespace

void opencommode::describe(TypeInfo<opencommode>& t) {
  t.field("open", &opencommode::open)
      .field("pickupSound", &opencommode::pickupSound)
      .field("fullSound", &opencommode::fullSound)
      .field("closeSound", &opencommode::closeSound)
      .op("PickUpItem", &opencommode::PickUpItem)
      .op("retard", &opencommode::retard);
}

void opencommode::PickUpItem() {
  const std::string& name = object().name();
  const Piece* piece = nullptr;
  for (const Piece& p : kPieces)
    if (name == p.objectName) piece = &p;
  if (!piece) return;  // not a piece of the furniture sets: it reacts to nothing

  switch (piece->kind) {
    case PieceKind::Toggle:
      // toggle flips `open` and plays its own sound first; fullSound then follows in both
      // directions.
      toggle(piece->openClip, piece->closeClip);
      playSound(fullSound);
      break;
    case PieceKind::OpensOnce:
      // Nothing sets `open` back for this kind, so later uses end here without clip, sound or
      // pause.
      if (open) break;
      playClipOnParent(piece->openClip);
      open = true;
      startRetard();
      playSound(pickupSound);
      break;
    case PieceKind::RemoteSwitch: {
      // Child 0 is the remote's "on" look, child 1 its "off" look.
      SceneObject* on = object().child(0);
      SceneObject* off = object().child(1);
      // The remote swaps its two children instead of playing a clip, and only switching on makes a
      // sound.
      if (open) {
        if (on) on->setActive(false);
        if (off) off->setActive(true);
        open = false;
        startRetard();
      } else {
        if (on) on->setActive(true);
        if (off) off->setActive(false);
        open = true;
        startRetard();
        playSound(pickupSound);
      }
      break;
    }
    case PieceKind::ClosetOnce:
      // The closet opens a single time, but fullSound lies outside this test and plays even if the
      // piece was already open.
      if (!open) {
        playClipOnParent(piece->openClip);
        open = true;
        startRetard();
        playSound(pickupSound, 1.f);
        object().setTag(tags::Untagged);  // the use action no longer reaches it
      }
      playSound(fullSound);
      break;
  }
}

// `open` changes as soon as the clip starts, not when it ends, so it names the state the piece is
// heading for. Starting closed, the first use plays openClip and pickupSound, the second closeClip
// and closeSound.
void opencommode::toggle(const char* openClip, const char* closeClip) {
  if (open) {
    playClipOnParent(closeClip);
    open = false;
    startRetard();
    playSound(closeSound);
  } else {
    playClipOnParent(openClip);
    open = true;
    startRetard();
    playSound(pickupSound);
  }
}

// A piece without a parent, or whose parent has no animation player, skips the clip; the callers
// still change `open` and play their sounds.
void opencommode::playClipOnParent(const char* clip) {
  SceneObject* parent = object().parent();
  if (!parent) return;
  if (auto* anim = parent->get<AnimationPlayer>()) anim->play(clip);
}

void opencommode::playSound(const std::string& clip, float volume) {
  playFurnitureSound(*this, clip, volume);
}

void opencommode::startRetard() {
  startRoutine("retard", retard());
}

// The shapes come back on after the wait whatever their earlier state, so one that was disabled
// beforehand ends up enabled.
Routine opencommode::retard() {
  setUseShapesEnabled(*this, false);
  co_await seconds(1.f);
  setUseShapesEnabled(*this, true);
}

}  // namespace sd
