#include "front_end/appquit.h"

#include "engine/single_instance.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(appquit);

void appquit::describe(TypeInfo<appquit>& t) {
  t.field("forceExit", &appquit::forceExit);
}

void appquit::onCreate() {
  keepSingleInstance(*this);
}

void appquit::onApplicationPause(bool paused) {
  // Only going to the background arms the quit; a resume report alone leaves the flag as it is.
  if (paused) forceExit = true;
}

void appquit::onFrame() {
  if (forceExit) world().quit();
}

}  // namespace sd
