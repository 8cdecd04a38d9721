#pragma once

#include <string>

#include "app/desktop/font_atlas.h"
#include "app/desktop/line_renderer.h"
#include "app/desktop/npc_debug_view.h"
#include "app/desktop/scene_renderer.h"
#include "app/desktop/screen_overlay.h"
#include "app/desktop/texture_cache.h"
#include "app/desktop/ui_renderer.h"

namespace sd {

class World;

// Draws one frame of the world: the 3D scene from the main camera, then the screen overlay.
// Needs a current OpenGL 3.3 context for its whole life.
class DesktopPresenter {
 public:
  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  bool init(World& world, std::string& error);
  // `pointerX/Y`: the free mouse pointer in pixels, y up (negative when captured or outside).
  // `layout` is the frame's UI layout (World::ui().layout() after the step).
  void draw(World& world, const std::vector<UiDrawItem>& layout, int width, int height, float pointerX,
            float pointerY);

  // What the 3D pass drew last frame.
  const SceneRenderer::Stats& sceneStats() const { return scene_.stats(); }

  // The NPC debug view (F3) over the scene.
  void setDebugView(bool on) { debugView_ = on; }
  bool debugView() const { return debugView_; }

 private:
  FontAtlas font_;
  TextureCache textures_;
  UiRenderer ui_;
  SceneRenderer scene_;
  ScreenOverlay overlay_;
  LineRenderer lines_;
  NpcDebugView npcView_;
  DebugDraw debugDraw_;
  bool debugView_ = false;

  void drawDebugView(World& world, int width, int height);
};

}  // namespace sd
