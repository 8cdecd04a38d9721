/*
 * Turns a button press into a scene load, with the scene name supplied as content and an empty
 * name stopped by a warning.
 */
#include "front_end/open_scene.h"

#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(OpenScene);

void OpenScene::describe(TypeInfo<OpenScene>& t) {
  t.field("scene", &OpenScene::scene).op("Open", &OpenScene::Open);
}

void OpenScene::Open() {
  if (scene.empty()) {
    log().warningf("OpenScene on {} has no scene name; the button does nothing.", object().path());
    return;
  }
  world().loadScene(scene);
}

}  // namespace sd
