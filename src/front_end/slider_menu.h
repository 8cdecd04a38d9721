#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class SceneObject;
class Scrollbar;
class UiRect;
class UiCanvas;

// The horizontal carousel of a level grid: it opens at the player's furthest level, eases the view to
// the nearest thumbnail, enlarges the centred one, and glides one step per Next or Previous press.
//
// The scrollbar value v (0 to 1) is the carousel position. The content follows it: its horizontal
// anchored position is −v times the travel between the first and last thumbnail, the usual scroll-view
// link (the start position sets v the other way round). All easing is per frame, not per second.
class SliderMenu : public Component {
 public:
  static void describe(TypeInfo<SliderMenu>& t);

  // Fixed distance between neighbouring thumbnails that the start position presumes.
  static constexpr float kThumbnailStep = 400.f;

  Ref<Scrollbar> HorizontalScrollBar;
  bool Enable_Show_ScrollBar = true;
  Ref<UiRect> ScrollContent;
  std::vector<Ref<SceneObject>> LevelThumbnails;
  std::string Background;  // sprite put on the image of the object named "Background"
  float Element_Width = 300.f;
  float Element_Height = 300.f;
  float Element_Margin = 50.f;
  float Element_Scale = 1.2f;
  float Transition_In = 0.1f;
  float Transition_Out = 0.1f;
  bool DesktopPlatform = false;

  // Editor values that nothing reads.
  Ref<UiCanvas> YourCanvas;
  int SlidesInView = 3;
  bool ShowButtons = true;
  std::string ButtonSprite;
  std::string SlidesNamePrefix = "Button 0";
  Color PreviousSlideColor{1, 1, 1, 1};
  Color ActiveSlideColor{1, 1, 1, 1};
  Color NextSlideColor{1, 1, 1, 1};

  void onStart() override;
  void onFrame() override;

  void NextButton();
  void PreviousButton();
  void ContentDrag();

  float target() const { return k; }
  bool gliding() const { return ButtonClicked; }
  float scrollSteps() const { return ScrollSteps; }

  // --- the carousel arithmetic, free of any scene ---
  // Grid map number of a level-grid scene ("Levels" 0 … "Level6" 5), −1 for any other scene.
  static int gridOfScene(const std::string& sceneName);
  // Horizontal start position of the content in grid g for the stored "LevelUnlock".
  static float startPosition(int grid, int levelUnlock);
  // Index i (−1 … count − 2) of the snap slot holding v: S·0.5 + S·i < v ≤ clamp(S·0.5 + S·(i + 1), 0, 1).
  // −2 when no slot holds it (v at or below −S/2, outside the scrollbar's range).
  static int snapSlot(float v, float steps, int count);
  // Eases v toward the thumbnail nearest to it by the fixed factor 0.1.
  static float snapped(float v, float steps, int count);
  // The centred thumbnail (0 … count − 1) for v; −1 when no slot holds v.
  static int centredThumbnail(float v, float steps, int count) { return snapSlot(v, steps, count) + 1; }

 private:
  float scrollValue() const;
  void setScrollValue(float v);
  float travel() const;

  float k = 0.f;
  bool ButtonClicked = false;
  float n = 0.f;
  float ScrollSteps = 1.f;
};

}  // namespace sd
