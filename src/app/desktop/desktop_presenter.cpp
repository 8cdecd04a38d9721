#include "app/desktop/desktop_presenter.h"

#include "engine/content_library.h"
#include "engine/world.h"

namespace sd {

bool DesktopPresenter::init(World& world, std::string& error) {
  if (!font_.open(kRegularFont, kBoldFont, error)) return false;
  if (!ui_.init(font_, error)) return false;
  if (!scene_.init(error)) return false;
  textures_.setContentRoot(world.content().root());
  return true;
}

void DesktopPresenter::draw(World& world, const std::vector<UiDrawItem>& layout, int width, int height,
                            float pointerX, float pointerY) {
  font_.resetIfFull();
  scene_.draw(world, width, height, textures_, ui_);
  overlay_.draw(world, layout, width, height, ui_, textures_, pointerX, pointerY);
}

}  // namespace sd
