#pragma once

#include <string>

namespace sd {

class Component;

// Furniture and doors play their sounds at their own position, fully positional, heard up to 500 m.
// An empty clip plays nothing.
void playFurnitureSound(Component& piece, const std::string& clip, float volume = 0.75f);

// Switches the collision shapes on the piece's own object on or off: while off, the use action's ray
// passes through, so one press acts once.
void setUseShapesEnabled(Component& piece, bool enabled);

}  // namespace sd
