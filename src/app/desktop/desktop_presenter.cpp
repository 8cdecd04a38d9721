/*
 * Draws a frame in layers that share one font atlas and one UI renderer: the scene, then the debug
 * view when it is on, then the overlay. init must succeed before draw, and both need a current
 * OpenGL context.
 */
#include "app/desktop/desktop_presenter.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/content_library.h"
#include "engine/render/camera_view.h"
#include "engine/world.h"

namespace sd {

bool DesktopPresenter::init(World& world, std::string& error) {
  // The order matters: ui_ is set up from the font, so the font must be open first. The first
  // failure stops the rest and leaves its reason in `error`.
  if (!font_.open(kRegularFont, kBoldFont, error)) return false;
  if (!ui_.init(font_, error)) return false;
  if (!scene_.init(error)) return false;
  if (!lines_.init(error)) return false;
  textures_.setContentRoot(world.content().root());
  return true;
}

void DesktopPresenter::draw(World& world, const std::vector<UiDrawItem>& layout, int width, int height,
                            float pointerX, float pointerY) {
  // Comes first because a reset lets new glyphs overwrite the atlas, which would spoil text
  // already laid out with the old texture rectangles.
  font_.resetIfFull();
  scene_.draw(world, width, height, textures_, ui_);
  if (debugView_) drawDebugView(world, width, height);
  overlay_.draw(world, layout, width, height, ui_, textures_, pointerX, pointerY);
}

void DesktopPresenter::drawDebugView(World& world, int width, int height) {
  const Camera* camera = world.mainCamera();
  if (!camera) return;
  // Drawn onto the window at its full size, whatever resolution the scene was drawn at.
  const CameraView view = CameraView::of(*camera, static_cast<float>(width) / static_cast<float>(height),
                                         world.quality().preset());
  npcView_.collect(world, debugDraw_);
  glViewport(0, 0, width, height);
  lines_.draw(debugDraw_, view.projection * view.view);
  ui_.begin(width, height);
  // A fiftieth of the window height, but at least 12 pixels: 1080 gives 21, 480 gives 12.
  const int pixels = std::max(12, height / 50);
  for (std::size_t i = 0; i < debugDraw_.labelCount(); ++i) {
    const DebugDraw::Label& l = debugDraw_.labelAt(i);
    glm::vec3 at;
    if (!view.toScreen(l.at, static_cast<float>(width), static_cast<float>(height), at) || at.z > 1.f)
      continue;
    // Text and plate share one centre: at x 400, text 100 pixels wide gets a plate from 346 to
    // 454.
    float w = 0, h = 0;
    ui_.measure(l.text, FontStyle::Regular, pixels, 0.f, w, h);
    // A dark plate behind the text keeps it readable over sky and sand alike.
    ui_.rect({at.x - w * 0.5f - 4.f, at.y - h * 0.5f - 2.f, w + 8.f, h + 4.f}, Color{0.f, 0.f, 0.f, 0.55f});
    ui_.text(l.text, FontStyle::Regular, pixels, l.color, ScreenRect{at.x, at.y, 0.f, 0.f},
             TextAnchor::MiddleCenter, false);
  }
  ui_.end();
}

}  // namespace sd
