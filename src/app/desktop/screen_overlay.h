#pragma once

#include <vector>

#include "engine/ui/ui.h"

namespace sd {

class World;
class HudText;
class TextureCache;
class UiRenderer;

// The 2D pass over the scene: every UI element in the layout's order, then the legacy screen texts, then
// the immediate-mode labels on top.
class ScreenOverlay {
 public:
  ScreenOverlay() { hudTexts_.reserve(64); }

  // `pointerX/Y` (pixels, y up) lights up the button under a free mouse pointer; negative: none.
  void draw(World& world, const std::vector<UiDrawItem>& layout, int width, int height, UiRenderer& ui,
            TextureCache& textures, float pointerX, float pointerY);

  // The point a legacy screen text hangs from (pixels, y up): its viewport position across the screen,
  // moved by its pixel offset.
  static ScreenRect hudTextAnchorBox(const HudText& text, int width, int height);

 private:
  void drawItem(World& world, const UiDrawItem& item, UiRenderer& ui, TextureCache& textures, bool hovered);
  std::vector<HudText*> hudTexts_;
};

}  // namespace sd
