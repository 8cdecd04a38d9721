#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera.h"
#include "engine/quality.h"
#include "engine/render/camera_view.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_view.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"

namespace sd {
namespace {

// A camera at the origin looking along +z with a 60° vertical view, 16:9, near 0.1 m, far 250 m.
class FrustumTest : public ::testing::Test {
 protected:
  FrustumTest() : cameraObject(world.createObject("Main Camera")), camera(cameraObject.add<Camera>()) {
    camera.fieldOfView = 60.f;
    camera.farClip = 1000.f;
  }
  Frustum frustum() const {
    const CameraView v = CameraView::of(camera, 16.f / 9.f, QualitySettings::kPresets[2]);
    return Frustum::of(v.projection * v.view);
  }
  World world;
  SceneObject& cameraObject;
  Camera& camera;
};

TEST_F(FrustumTest, SpheresInSightPassAndThoseWhollyOutsideAnyPlaneDoNot) {
  // Half the vertical view is 30°: at 10 m the top edge is 5.77 m up, the side edge 10.26 m across.
  struct Case {
    const char* what;
    glm::vec3 centre;
    float radius;
    bool visible;
  } cases[] = {
      {"straight ahead", {0, 0, 10}, 0.5f, true},
      {"behind the camera", {0, 0, -10}, 0.5f, false},
      {"behind, but big enough to reach in front", {0, 0, -1}, 1.5f, true},
      {"above the top edge", {0, 7.f, 10}, 1.f, false},
      {"above the top edge, reaching over it", {0, 6.5f, 10}, 1.f, true},
      {"left of the side edge", {-12.f, 0, 10}, 1.f, false},
      {"right of the side edge, reaching over it", {11.f, 0, 10}, 1.f, true},
      {"past the draw distance", {0, 0, 260}, 5.f, false},
      {"straddling the draw distance", {0, 0, 252}, 5.f, true},
      {"between the eye and the near plane", {0, 0, 0.05f}, 0.01f, false},
  };
  const Frustum f = frustum();
  for (const Case& c : cases) EXPECT_EQ(f.intersectsSphere(c.centre, c.radius), c.visible) << c.what;

  // Turned round, what was behind is in sight.
  cameraObject.placement().setLocalEulerDegrees({0, 180, 0});
  EXPECT_TRUE(frustum().intersectsSphere({0, 0, -10}, 0.5f));
  EXPECT_FALSE(frustum().intersectsSphere({0, 0, 10}, 0.5f));
}

TEST(MeshWorldShape, PartsAndTheirSphereFollowTheObjectTheSizeAndTheShape) {
  World world;
  SceneObject& parent = world.createObject("Parent");
  SceneObject& o = world.createObject("Body");
  o.setParent(&parent);
  MeshView& mesh = o.add<MeshView>();
  mesh.shape = "capsule";
  mesh.size = {0.5f, 2.f, 0.5f};
  const MeshWorldShape* w = &mesh.worldShape();
  ASSERT_EQ(w->partCount, 3) << "a capsule is a body and two caps";
  EXPECT_EQ(w->parts[0].shape, PrimitiveShape::Cylinder);
  EXPECT_EQ(w->parts[1].shape, PrimitiveShape::Sphere);
  // The whole capsule's sphere holds the tips (1 m up and down) and every part's sphere.
  EXPECT_GE(w->radius, 1.f - 1e-4f);
  for (int i = 0; i < w->partCount; ++i)
    EXPECT_LE(glm::length(w->parts[i].centre - w->centre) + w->parts[i].radius, w->radius + 1e-4f);

  // Moving the parent moves the parts; nothing else needs telling.
  parent.placement().setPosition({10, 0, 0});
  w = &mesh.worldShape();
  EXPECT_NEAR(w->centre.x, 10.f, 1e-4f);
  EXPECT_NEAR(w->parts[1].model[3].x, 10.f, 1e-4f);

  // A new shape and size are seen at the next look.
  mesh.shape = "box";
  mesh.size = {2.f, 2.f, 2.f};
  w = &mesh.worldShape();
  ASSERT_EQ(w->partCount, 1);
  EXPECT_EQ(w->shape, PrimitiveShape::Box);
  EXPECT_NEAR(w->radius, std::sqrt(3.f), 1e-4f) << "half the diagonal of a 2 m cube";
  EXPECT_FALSE(w->parts[0].mirrored);

  // One negative scale turns the faces inside out; the normals still point outwards.
  o.placement().setLocalScale({-1.f, 1.f, 1.f});
  w = &mesh.worldShape();
  EXPECT_TRUE(w->parts[0].mirrored);
  const glm::vec3 normal = w->parts[0].normalMatrix * glm::vec3(1, 0, 0);
  EXPECT_LT(normal.x, 0.f) << "the +x face now looks along -x";
  o.placement().setLocalScale({-1.f, -1.f, 1.f});
  EXPECT_FALSE(mesh.worldShape().parts[0].mirrored) << "two mirrors make a turn";
}

// A life bar over an NPC: the fill image's share of the bar's width stays, against its +x end (the
// viewer's left once the bar faces them), and an empty bar draws nothing.
TEST(MeshWorldShape, AFilledImageCutsTheBarToItsShareFromTheLeftAsSeenFacingIt) {
  struct Case {
    float fillAmount;
    int parts;
    float width;   // metres
    float centre;  // metres along the bar's x from its object
  } cases[] = {
      {1.f, 1, 0.6f, 0.f}, {0.5f, 1, 0.3f, 0.15f}, {0.25f, 1, 0.15f, 0.225f},
      {0.f, 0, 0.f, 0.f},  {1.7f, 1, 0.6f, 0.f},   {-0.2f, 0, 0.f, 0.f},
  };
  World world;
  SceneObject& bar = world.createObject("Fill");
  bar.placement().setPosition({0, 2, 0});
  UiImage& image = bar.add<UiImage>();
  image.filled = true;
  MeshView& mesh = bar.add<MeshView>();
  mesh.size = {0.6f, 0.06f, 0.03f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fillAmount);
    image.fillAmount = c.fillAmount;
    const MeshWorldShape& w = mesh.worldShape();
    ASSERT_EQ(w.partCount, c.parts);
    if (c.parts == 0) continue;
    EXPECT_NEAR(glm::length(glm::vec3(w.parts[0].model[0])), c.width, 1e-5f);
    EXPECT_NEAR(w.parts[0].centre.x, c.centre, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec3(w.parts[0].model[1])), 0.06f, 1e-5f) << "only the width changes";
  }
  // Not filled: the whole bar, whatever the amount says.
  image.fillAmount = 0.3f;
  image.filled = false;
  EXPECT_NEAR(glm::length(glm::vec3(mesh.worldShape().parts[0].model[0])), 0.6f, 1e-5f);
}

}  // namespace
}  // namespace sd
