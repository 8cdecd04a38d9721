/*
 * Supplies the game's name and version as one fixed string.
 */
#include "app/version.h"

namespace sd {
const char* versionText() {
  return "Smashdown 0.1";
}
}  // namespace sd
