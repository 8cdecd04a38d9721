#pragma once

#include <string>
#include <vector>

#include "engine/nav/nav_bake_input.h"
#include "engine/nav/nav_bake_settings.h"

namespace sd {

// Bakes scene geometry into the data of a one-tile Detour navigation mesh, with polygon flags set:
// 1 = walkable, 0 = left out (unreachable islands).
class NavMeshBuilder {
 public:
  static constexpr unsigned short kWalkFlag = 1;

  // False, with a sentence in `problem`, when nothing walkable came out or Recast failed.
  static bool build(const NavBakeInput& input, const NavBakeSettings& settings,
                    std::vector<unsigned char>& data, std::string& problem);
};

}  // namespace sd
