/*
 * Helpers for usable furniture and doors: one plays a clip at the piece's position, the other
 * switches its collision shapes.
 */
#include "scenario/furniture_use.h"

#include <vector>

#include "engine/audio/play_audio_at_pos.h"
#include "engine/component.h"
#include "engine/physics/collision_shape.h"
#include "engine/scene_object.h"

namespace sd {

void playFurnitureSound(Component& piece, const std::string& clip, float volume) {
  if (clip.empty()) return;
  PlayAudioAtPos::PlayClipAt(piece.world(), clip, piece.object().placement().position(), volume, 1.f, 1.f,
                             1.f, 500.f);
}

void setUseShapesEnabled(Component& piece, bool enabled) {
  // The cast matches collision shapes of whatever derived type, so a piece with several is
  // switched as a whole; shapes on child objects are left alone.
  for (const auto& c : piece.object().components())
    if (auto* shape = dynamic_cast<CollisionShape*>(c.get())) shape->setEnabled(enabled);
}

}  // namespace sd
