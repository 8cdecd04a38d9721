#include "ads/ad_manager.h"

#include "engine/world.h"
#include "front_end/single_instance.h"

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
  co_await seconds(1.f);
  world().quit();
}

}  // namespace sd
