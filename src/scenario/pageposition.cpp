#include "scenario/pageposition.h"

#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_object.h"

namespace sd {

SD_REGISTER_COMPONENT(pageposition);

void pageposition::describe(TypeInfo<pageposition>& t) {
  t.field("spots", &pageposition::spots);
}

void pageposition::onStart() {
  if (spots.empty()) {
    log().warningf("pageposition on {}: no spots are set; the page stays where the scene put it.",
                   object().path());
    return;
  }
  // Three spots as the scenes lay them out; a scene may give more or fewer.
  const int r = random().range(0, static_cast<int>(spots.size()));
  object().placement().setPosition(spots[static_cast<std::size_t>(r)]);
  object().placement().setRotation(glm::quat(glm::radians(glm::vec3(90.f, 270.f, 0.f))));
}

}  // namespace sd
