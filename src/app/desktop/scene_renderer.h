#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/desktop/fx_renderer.h"
#include "app/desktop/gl_api.h"
#include "app/desktop/gl_program.h"
#include "engine/ref.h"
#include "engine/render/camera_view.h"
#include "engine/render/primitive_geometry.h"
#include "engine/render/render_texture.h"

namespace sd {

class World;
class Camera;
class SceneObject;
struct Color;
struct QualityPreset;
class MeshView;
class TextMesh3D;
class TextureCache;
class UiRenderer;

// The 3D pass: every visible MeshView from the main camera, lit by the scene's directional light with its
// ambient share and faded into fog at the quality preset's draw distance; then the marks and particles,
// and glowing shapes (muzzle flashes) added over everything. With a resolution scale below 1
// the scene is drawn into a smaller offscreen picture and stretched onto the window.
class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& error);
  // Draws the scene (or clears to black when there is no main camera) onto a window of that size.
  // 3D texts go into the same picture, hidden by what stands in front of them.
  void draw(World& world, int windowWidth, int windowHeight, TextureCache& textures, UiRenderer& texts);

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
  };
  GpuMesh upload(const MeshData& data);
  enum class Pass { Solid, Translucent, Glow };
  void drawMeshes(World& world, TextureCache& textures, Pass pass);
  // Flat shadows of the solid shapes standing above the ground, cast along the light onto the ground
  // plane; the stencil lets each ground pixel darken once however many shadows cover it.
  void drawShadows(const glm::vec3& lightDirection);
  // Calls draw(mesh, model) for each primitive that makes up the shape of a mesh view.
  template <class Draw>
  void forEachPart(const MeshView& view, Draw&& draw);
  void drawPrimitive(const GpuMesh& mesh, const glm::mat4& model, const glm::vec4& color, GLuint texture);
  void drawTexts(World& world, const CameraView& view, int width, int height, UiRenderer& texts);
  void ensureTarget(int width, int height);
  // The camera the screen shows: the main camera, unless another camera without a target outranks it.
  Camera* screenCamera(World& world);
  // Draws the solid shapes as each camera with a target texture sees them into that texture.
  void drawRenderTextures(World& world, TextureCache& textures, const QualityPreset& preset);
  void setViewUniforms(const CameraView& view, const Color& sky, const QualityPreset& preset);
  // A picture a camera drew this frame, for the meshes on the render texture's object.
  struct PictureTarget {
    Ref<RenderTexture> texture;
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool drawn = false;
  };
  GLuint pictureFor(const SceneObject& object) const;

  GlProgram program_;
  GLint modelUniform_ = -1, viewProjectionUniform_ = -1, normalMatrixUniform_ = -1, colorUniform_ = -1;
  GLint lightDirectionUniform_ = -1, lightColorUniform_ = -1, ambientUniform_ = -1, cameraUniform_ = -1;
  GLint fogColorUniform_ = -1, fogRangeUniform_ = -1, texturedUniform_ = -1, samplerUniform_ = -1;
  GLint unlitUniform_ = -1;
  FxRenderer fx_;
  std::array<GpuMesh, 4> meshes_{};  // box, sphere, cylinder, plane
  std::vector<MeshView*> meshViews_;
  std::vector<Camera*> cameras_;
  Camera* screen_ = nullptr;  // the camera drawn this frame
  std::vector<PictureTarget> pictures_;
  glm::vec3 lightDirection_{0.f}, lightColor_{0.8f}, ambient_{0.4f};
  std::vector<TextMesh3D*> texts_;
  GLuint framebuffer_ = 0, colorTexture_ = 0, depthBuffer_ = 0;
  // Stretches the smaller picture over the window as one textured triangle.
  GlProgram upscale_;
  GLint upscaleSamplerUniform_ = -1;
  GLuint emptyVao_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
};

}  // namespace sd
