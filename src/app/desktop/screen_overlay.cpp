/*
 * Draws the flat layer over a finished scene through one UiRenderer begin/end pair. draw first
 * finds which item the pointer touches, then sends the layout items through drawItem in their
 * given order, so later ones cover earlier ones. Screen texts and the world's labels follow in the
 * same pass. Coordinates are pixels with y up, and the small helpers below turn loose values into
 * ones the renderer accepts.
 */
#include "app/desktop/screen_overlay.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/texture_cache.h"
#include "app/desktop/ui_renderer.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

namespace {
// A stored number outside the enum falls back to UpperLeft, so -1 never reaches the cast.
TextAnchor anchorOf(int value) {
  return value >= 0 && value <= static_cast<int>(TextAnchor::LowerRight) ? static_cast<TextAnchor>(value)
                                                                         : TextAnchor::UpperLeft;
}

// Brightening stops at 1 per channel: 0.5 at factor 1.3 gives 0.65, while 0.9 gives 1 rather than
// 1.17. Alpha stays as it was.
Color shade(const Color& c, float factor) {
  return {std::min(c.r * factor, 1.f), std::min(c.g * factor, 1.f), std::min(c.b * factor, 1.f), c.a};
}

// At least 1, because the renderer draws no text at size 0; 0.3 becomes 1.
int pixelSize(float size) {
  return std::max(1, static_cast<int>(std::lround(size)));
}
}  // namespace

// The box has no size, so the anchor alone places the text around the point. Viewport (0.5, 0.9)
// on 1280 x 720 with offset (10, -5) gives (650, 643).
ScreenRect ScreenOverlay::hudTextAnchorBox(const HudText& text, int width, int height) {
  return {text.viewportPosition.x * static_cast<float>(width) + text.pixelOffset.x,
          text.viewportPosition.y * static_cast<float>(height) + text.pixelOffset.y, 0.f, 0.f};
}

void ScreenOverlay::draw(World& world, const std::vector<UiDrawItem>& items, int width, int height,
                         UiRenderer& ui, TextureCache& textures, float pointerX, float pointerY) {
  ui.begin(width, height);

  // Only the topmost button under the pointer lights up, as only it would take the press.
  const UiDrawItem* hovered = nullptr;
  if (pointerX >= 0.f)
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      // Walks backwards because the last item drawn lies on top. Texts let the pointer through.
      if (!it->rect.contains(pointerX, pointerY) || it->kind == UiItemKind::Text) continue;
      // A picture that is a raycast target ends the search too, so a button beneath it stays
      // unlit.
      if (it->kind == UiItemKind::Image && !static_cast<UiImage*>(it->element)->raycastTarget) continue;
      hovered = &*it;
      break;
    }
  for (const UiDrawItem& item : items) drawItem(world, item, ui, textures, &item == hovered);

  // Screen texts stay readable over a menu's full-screen backdrop.
  hudTexts_.clear();
  world.findAllComponents<HudText>(hudTexts_);
  for (HudText* t : hudTexts_) {
    if (!t->enabled()) continue;
    ui.text(t->text, FontStyle::Regular, t->fontSize, t->color, hudTextAnchorBox(*t, width, height),
            anchorOf(t->anchor), false);
  }

  for (std::size_t i = 0; i < world.ui().labelCount(); ++i) {
    const GuiLabel& l = world.ui().labelAt(i);
    // Labels measure y from the top of the screen: y 10 and height 20 on a 720 pixel screen give a
    // bottom edge at 690.
    const ScreenRect box{l.x, static_cast<float>(height) - l.y - l.h, l.w, l.h};
    ui.text(l.text, FontStyle::Regular, l.fontSize, l.color, box, l.anchor, true);
  }
  ui.end();
}

void ScreenOverlay::drawItem(World& world, const UiDrawItem& item, UiRenderer& ui, TextureCache& textures,
                             bool hovered) {
  const ScreenRect& r = item.rect;
  switch (item.kind) {
    case UiItemKind::Image: {
      const auto* image = static_cast<UiImage*>(item.element);
      const GLuint texture = textures.find(image->sprite, "sprites", "textures", world.log());
      const float share = image->filled ? std::clamp(image->fillAmount, 0.f, 1.f) : 1.f;
      // The texture is cut along with the rectangle, not squeezed: a fill of 0.25 on a 200 pixel
      // picture draws 50 pixels showing its left quarter.
      ui.image({r.x, r.y, r.w * share, r.h}, image->color, texture, 0.f, 0.f, share, 1.f);
      break;
    }
    case UiItemKind::Button: {
      const auto* button = static_cast<Button*>(item.element);
      // A button on a picture uses the picture as its face; a bare button draws its own colour.
      const UiImage* face = button->object().get<UiImage>();
      const bool hasFace = face && face->enabled();
      // A button that is not interactable stays dim even under the pointer.
      const float light = !button->interactable ? 0.55f : (hovered ? 1.3f : 1.f);
      if (!hasFace)
        ui.rect(r, shade(button->color, light));
      else if (hovered && button->interactable)
        ui.rect(r, Color{1.f, 1.f, 1.f, 0.15f});
      if (!button->label.empty()) {
        const Color ink = button->interactable ? Color{1, 1, 1, 1} : Color{0.7f, 0.7f, 0.7f, 1};
        // The label follows the button's height up to a scaled cap: at scale 1, a height of 60
        // gives 27 pixels and 200 gives 40.
        ui.text(button->label, FontStyle::Bold, pixelSize(std::min(r.h * 0.45f, 40.f * item.scale)), ink, r,
                TextAnchor::MiddleCenter, true);
      }
      break;
    }
    case UiItemKind::Scrollbar: {
      const auto* bar = static_cast<Scrollbar*>(item.element);
      ui.rect(r, shade(Color{bar->color.r, bar->color.g, bar->color.b, bar->color.a * 0.5f}, 0.5f));
      const float handle = std::clamp(bar->handleSize, 0.05f, 1.f);
      const float value = std::clamp(bar->value, 0.f, 1.f);
      // The longer side sets the direction. The handle travels only the space it leaves free:
      // width 200, handle 0.25 and value 0.5 put a 50 pixel handle 75 pixels in. Vertically, value
      // 0 is the bottom.
      if (r.w >= r.h)
        ui.rect({r.x + (r.w - r.w * handle) * value, r.y, r.w * handle, r.h}, bar->color);
      else
        ui.rect({r.x, r.y + (r.h - r.h * handle) * value, r.w, r.h * handle}, bar->color);
      break;
    }
    case UiItemKind::Text: {
      const auto* text = static_cast<UiText*>(item.element);
      ui.text(text->text, FontStyle::Regular, pixelSize(static_cast<float>(text->fontSize) * item.scale),
              text->color, r, anchorOf(text->alignment), true);
      break;
    }
  }
}

}  // namespace sd
