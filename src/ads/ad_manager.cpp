/*
 * Quits the world at once or after a pause, through two operations registered by name.
 */
#include "ads/ad_manager.h"

#include "engine/single_instance.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(AdManager);

void AdManager::describe(TypeInfo<AdManager>& t) {
  t.op("Exit", &AdManager::Exit).op("Exit2", &AdManager::Exit2);
}

void AdManager::onCreate() {
  keepSingleInstance(*this);
}

void AdManager::Exit() {
  world().quit();
}

Routine AdManager::Exit2() {
  // Suspends only this routine, so frames keep running until the quit.
  co_await seconds(1.f);
  world().quit();
}

}  // namespace sd
