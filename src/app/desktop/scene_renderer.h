#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/desktop/fx_renderer.h"
#include "app/desktop/gl_api.h"
#include "app/desktop/gl_program.h"
#include "app/desktop/stream_buffer.h"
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

// The 3D pass: every MeshView the camera can see, lit by the scene's directional light with its ambient
// share and faded into fog at the quality preset's draw distance; then the marks and particles, and
// glowing shapes (muzzle flashes) added over everything. Views whose bounding sphere lies outside the
// camera's frustum are skipped; the rest are sorted into runs of one primitive, picture and face rule and
// drawn instanced from one upload a frame (solid shapes near to far, so hidden pixels are not shaded;
// see-through ones far to near). Closed shapes drop their back faces; small spheres and cylinders use
// coarser meshes. With a resolution scale below 1 the scene is drawn into a smaller offscreen picture
// and stretched onto the window.
class SceneRenderer {
 public:
  // What the last frame's screen view drew.
  struct Stats {
    std::size_t meshViews = 0;  // enabled, not fully transparent
    std::size_t culled = 0;     // of those, outside the frustum
    std::size_t parts = 0;      // primitives drawn (a capsule is three), shadows not counted
    std::size_t drawCalls = 0;  // including shadows
  };

  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& error);
  // Draws the scene (or clears to black when there is no main camera) onto a window of that size.
  // 3D texts go into the same picture, hidden by what stands in front of them.
  void draw(World& world, int windowWidth, int windowHeight, TextureCache& textures, UiRenderer& texts);
  const Stats& stats() const { return stats_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
  };
  // Meshes by index: the four shapes, then coarse spheres and cylinders for views far away.
  enum MeshIndex : std::uint8_t {
    kBox,
    kSphere,
    kCylinder,
    kPlane,
    kCoarseSphere,
    kCoarseCylinder,
    kMeshCount
  };
  enum class Pass : std::uint8_t { Solid, Translucent, Glow };
  // Which faces a draw keeps: both, or only those counter-clockwise (or, for mirrored placements and
  // upside-down pictures, clockwise) on screen.
  enum class Faces : std::uint8_t { Both, CounterClockwise, Clockwise };
  // What one primitive instance carries to the vertex shader (29 floats).
  struct Instance {
    glm::mat4 model;
    glm::mat3 normalMatrix;
    glm::vec4 color;
  };
  struct DrawItem {
    Pass pass;
    bool open;  // a flat plane: drawn after the closed solids, which stand on it and hide much of it
    std::uint8_t mesh;
    Faces faces;
    GLuint texture;
    float depth;  // metres along the camera's forward axis
    std::uint32_t instance;
  };
  // Consecutive instances of the upload drawn with one call.
  struct Run {
    Pass pass;
    std::uint8_t mesh;
    Faces faces;
    GLuint texture;
    std::uint32_t first, count;
  };
  // Instances a single upload holds; a bigger frame uploads in several windows.
  static constexpr std::size_t kInstancesPerUpload = 4096;

  GpuMesh upload(const MeshData& data);
  // Gathers what `view` shows into runs (and, with `shadows`, the flat shadows on the ground).
  void collect(World& world, TextureCache& textures, const CameraView& view, int viewportHeight,
               bool solidOnly, bool shadows, bool upsideDown);
  void drawRuns(Pass pass);
  // Flat shadows of the solid shapes standing above the ground, cast along the light onto the ground
  // plane; the stencil lets each ground pixel darken once however many shadows cover it.
  void drawShadows();
  void drawInstances(std::uint8_t mesh, std::uint32_t first, std::uint32_t count);
  // Fences the instance upload after its last draw.
  void finishInstances();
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

  // One variant of the shape shader: lit or glowing, with or without a picture.
  struct ShapeProgram {
    GlProgram program;
    GLint viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1, camera = -1;
    GLint fogColor = -1, fogRange = -1, sampler = -1;
  };
  static constexpr std::size_t kShapePrograms = 4;
  static std::size_t shapeProgramIndex(bool glow, bool textured) {
    return (glow ? 2u : 0u) + (textured ? 1u : 0u);
  }
  bool buildShapePrograms(std::string& error);
  std::array<ShapeProgram, kShapePrograms> shapes_;
  GlProgram shadowProgram_;
  GLint shadowViewProjectionUniform_ = -1, flattenUniform_ = -1, shadeColorUniform_ = -1;
  glm::mat4 viewProjection_{1.f};  // of the view being drawn
  FxRenderer fx_;
  std::array<GpuMesh, kMeshCount> meshes_{};
  std::vector<MeshView*> meshViews_;
  std::vector<Camera*> cameras_;
  Camera* screen_ = nullptr;  // the camera drawn this frame
  std::vector<PictureTarget> pictures_;
  glm::vec3 lightDirection_{0.f}, lightColor_{0.8f}, ambient_{0.4f};
  std::vector<TextMesh3D*> texts_;
  // This view's draw list: items gathered in scene order, then their instances in drawing order.
  std::vector<DrawItem> items_;
  std::vector<DrawItem> shadowItems_;
  std::vector<Instance> gathered_;
  std::vector<Instance> ordered_;
  std::vector<Run> runs_;
  std::vector<Run> shadowRuns_;
  glm::mat4 flatten_{1.f};  // moves points along the light onto the ground
  StreamBuffer instanceStream_;
  std::uint32_t windowFirst_ = 0, windowCount_ = 0;  // the instances the last upload holds
  std::size_t windowOffset_ = 0;
  bool windowLive_ = false;
  Stats stats_;
  GLuint framebuffer_ = 0, colorTexture_ = 0, depthBuffer_ = 0;
  // Stretches the smaller picture over the window as one textured rectangle.
  GlProgram upscale_;
  GLint upscaleSamplerUniform_ = -1;
  GLuint emptyVao_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
};

}  // namespace sd
