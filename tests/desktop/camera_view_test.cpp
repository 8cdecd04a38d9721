/*
 * Checks how CameraView projects world points onto a 1280 by 720 screen and how a quality preset
 * limits its far plane. The fixture's camera stands at height 2, eight units back, and looks along
 * +z. A new view is built for each check, so changes to the camera count at once.
 */
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/quality.h"
#include "engine/render/camera_view.h"
#include "engine/world.h"

namespace sd {
namespace {

class CameraViewTest : public ::testing::Test {
 protected:
  CameraViewTest() : cameraObject(world.createObject("Main Camera")), camera(cameraObject.add<Camera>()) {
    cameraObject.setTag("MainCamera");
    cameraObject.placement().setPosition({0, 2, -8});
  }
  glm::vec3 screenOf(const glm::vec3& p, bool& visible) {
    const CameraView v = CameraView::of(camera, 1280.f / 720.f, QualitySettings::kPresets[2]);
    glm::vec3 out{0.f};
    visible = v.toScreen(p, 1280, 720, out);
    return out;
  }
  // The world comes first because members are initialised in order of declaration, and both
  // references below are made from it.
  World world;
  SceneObject& cameraObject;
  Camera& camera;
};

TEST_F(CameraViewTest, ScenePointsLandWhereAPersonExpects) {
  bool visible = false;
  glm::vec3 s = screenOf({0, 2, 0}, visible);
  ASSERT_TRUE(visible);
  EXPECT_NEAR(s.x, 640, 0.5f);
  EXPECT_NEAR(s.y, 360, 0.5f);
  EXPECT_GT(screenOf({2, 2, 0}, visible).x, 640) << "+x is to the right";
  EXPECT_GT(screenOf({0, 4, 0}, visible).y, 360) << "+y is up (screen y runs up)";
  screenOf({0, 2, -20}, visible);
  EXPECT_FALSE(visible) << "a point behind the camera is not on screen";

  // Turned a quarter to the right, the camera looks along +x.
  cameraObject.placement().setLocalEulerDegrees({0, 90, 0});
  // The camera stands at (0, 2, -8), so after the turn this point is ten units straight ahead and
  // lands in the centre.
  s = screenOf({10, 2, -8}, visible);
  ASSERT_TRUE(visible);
  EXPECT_NEAR(s.x, 640, 0.5f);
  EXPECT_LT(screenOf({10, 2, -4}, visible).x, 640) << "+z is now on the left";
}

TEST_F(CameraViewTest, FarPlaneStopsAtThePresetsDrawDistance) {
  camera.farClip = 500;
  for (const QualityPreset& preset : QualitySettings::kPresets) {
    // The far plane is the smaller of the two distances: 500 gives way to the preset's draw
    // distance, while the 30 below is kept.
    SCOPED_TRACE(std::string(preset.name));
    EXPECT_FLOAT_EQ(CameraView::of(camera, 1.f, preset).farClip, preset.drawDistance);
  }
  camera.farClip = 30;
  EXPECT_FLOAT_EQ(CameraView::of(camera, 1.f, QualitySettings::kPresets[2]).farClip, 30.f)
      << "a camera that sees less than the draw distance keeps its own far plane";
}

}  // namespace
}  // namespace sd
