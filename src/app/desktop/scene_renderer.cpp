#include "app/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/texture_cache.h"
#include "app/desktop/ui_renderer.h"
#include "engine/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_view.h"
#include "engine/render/render_texture.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"

namespace sd {

namespace {
// The shaded shapes, built in four variants (with or without a picture, lit or glowing) so that no pixel
// pays for a texture fetch or a branch it does not take: the software rasteriser runs both sides of a
// branch on a uniform for every pixel.
const char* kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in mat4 model;          // per instance, locations 3 to 6
layout(location = 7) in mat3 normalMatrix;   // per instance, locations 7 to 9
layout(location = 10) in vec4 color;         // per instance
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
#ifdef TEXTURED
out vec2 fragUv;
#endif
out vec4 baseColor;
void main() {
  vec4 p = model * vec4(position, 1.0);
  worldPosition = p.xyz;
  worldNormal = normalMatrix * normal;
#ifdef TEXTURED
  fragUv = vec2(uv.x, 1.0 - uv.y);
#endif
  baseColor = color;
  gl_Position = viewProjection * p;
}
)";

const char* kFragmentShader = R"(
in vec3 worldPosition;
in vec3 worldNormal;
#ifdef TEXTURED
in vec2 fragUv;
#endif
in vec4 baseColor;
uniform vec3 lightDirection;  // where the light travels
uniform vec3 lightColor;
uniform vec3 ambient;
uniform vec3 cameraPosition;
uniform vec3 fogColor;
uniform vec2 fogRange;  // start, end
uniform sampler2D picture;
out vec4 outColor;
void main() {
  vec4 base = baseColor;
#ifdef TEXTURED
  base *= texture(picture, fragUv);
#endif
  float distance = length(worldPosition - cameraPosition);
  float fog = clamp((distance - fogRange.x) / max(fogRange.y - fogRange.x, 0.001), 0.0, 1.0);
#ifdef GLOW
  // Glowing shapes give light rather than take it: brightest where they face the viewer, fading to
  // nothing at their outline (a soft glow, not a lit ball), and out in fog.
  float facing = abs(dot(normalize(worldNormal), normalize(cameraPosition - worldPosition)));
  outColor = vec4(base.rgb * (1.0 - fog), base.a * facing * facing);
#else
  vec3 n = normalize(worldNormal);
  // Primitives are drawn from both sides: light the side that faces the viewer.
  if (dot(n, cameraPosition - worldPosition) < 0.0) n = -n;
  vec3 lit = base.rgb * (ambient + lightColor * max(dot(n, -lightDirection), 0.0));
  outColor = vec4(mix(lit, fogColor, fog), base.a);
#endif
}
)";

// Flat shadows need only where they fall: no lighting, no values carried to the pixels.
const char* kShadowVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 3) in mat4 model;  // per instance
uniform mat4 viewProjection;
uniform mat4 flatten;  // moves points along the light onto the ground
void main() { gl_Position = viewProjection * (flatten * (model * vec4(position, 1.0))); }
)";
const char* kShadowFragmentShader = R"(#version 330 core
uniform vec4 shadeColor;
out vec4 outColor;
void main() { outColor = shadeColor; }
)";

// One rectangle over the whole target, its corners made from the vertex number (no buffer), that copies
// the smaller picture onto it.
const char* kUpscaleVertexShader = R"(#version 330 core
out vec2 fragUv;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, (gl_VertexID >> 1) & 1);
  fragUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kUpscaleFragmentShader = R"(#version 330 core
in vec2 fragUv;
uniform sampler2D picture;
out vec4 outColor;
void main() { outColor = texture(picture, fragUv); }
)";

glm::vec3 rgb(const Color& c) {
  return {c.r, c.g, c.b};
}
}  // namespace

SceneRenderer::~SceneRenderer() {
  for (GpuMesh& m : meshes_) {
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
  }
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colorTexture_) glDeleteTextures(1, &colorTexture_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  for (PictureTarget& p : pictures_) {
    if (p.framebuffer) glDeleteFramebuffers(1, &p.framebuffer);
    if (p.color) glDeleteTextures(1, &p.color);
    if (p.depth) glDeleteRenderbuffers(1, &p.depth);
  }
}

SceneRenderer::GpuMesh SceneRenderer::upload(const MeshData& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // The instance attributes advance once per instance; where they point is set at each draw.
  for (GLuint location = 3; location <= 10; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  return m;
}

bool SceneRenderer::buildShapePrograms(std::string& error) {
  for (const bool glow : {false, true})
    for (const bool textured : {false, true}) {
      ShapeProgram& p = shapes_[shapeProgramIndex(glow, textured)];
      std::string defines = "#version 330 core\n";
      if (glow) defines += "#define GLOW\n";
      if (textured) defines += "#define TEXTURED\n";
      const std::string vertex = defines + kVertexShader, fragment = defines + kFragmentShader;
      if (!p.program.build(glow ? "the glowing 3D shapes" : "the 3D shapes", vertex.c_str(),
                           fragment.c_str())) {
        error = p.program.error();
        return false;
      }
      p.viewProjection = p.program.uniform("viewProjection");
      p.lightDirection = p.program.uniform("lightDirection");
      p.lightColor = p.program.uniform("lightColor");
      p.ambient = p.program.uniform("ambient");
      p.camera = p.program.uniform("cameraPosition");
      p.fogColor = p.program.uniform("fogColor");
      p.fogRange = p.program.uniform("fogRange");
      p.sampler = p.program.uniform("picture");
    }
  return true;
}

bool SceneRenderer::init(std::string& error) {
  if (!buildShapePrograms(error)) return false;
  if (!shadowProgram_.build("the flat shadows", kShadowVertexShader, kShadowFragmentShader)) {
    error = shadowProgram_.error();
    return false;
  }
  shadowViewProjectionUniform_ = shadowProgram_.uniform("viewProjection");
  flattenUniform_ = shadowProgram_.uniform("flatten");
  shadeColorUniform_ = shadowProgram_.uniform("shadeColor");
  if (!upscale_.build("the picture stretch", kUpscaleVertexShader, kUpscaleFragmentShader)) {
    error = upscale_.error();
    return false;
  }
  upscaleSamplerUniform_ = upscale_.uniform("picture");
  glGenVertexArrays(1, &emptyVao_);
  if (!fx_.init(error)) return false;
  instanceStream_.init(kInstancesPerUpload * sizeof(Instance));
  meshes_[kBox] = upload(PrimitiveGeometry::box());
  meshes_[kSphere] = upload(PrimitiveGeometry::sphere());
  meshes_[kCylinder] = upload(PrimitiveGeometry::cylinder());
  meshes_[kPlane] = upload(PrimitiveGeometry::plane());
  meshes_[kCoarseSphere] = upload(PrimitiveGeometry::sphere(10, 7));
  meshes_[kCoarseCylinder] = upload(PrimitiveGeometry::cylinder(10));
  meshViews_.reserve(1024);
  texts_.reserve(128);
  items_.reserve(4096);
  shadowItems_.reserve(4096);
  gathered_.reserve(4096);
  ordered_.reserve(8192);
  runs_.reserve(256);
  shadowRuns_.reserve(64);
  return true;
}

// Sizes an off-screen target of a colour texture and a depth-and-stencil buffer, making its GL objects the
// first time (zero names).
static void allocateTarget(GLuint& framebuffer, GLuint& color, GLuint& depth, int width, int height) {
  if (!framebuffer) {
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &color);
    glGenRenderbuffers(1, &depth);
  }
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::ensureTarget(int width, int height) {
  if (framebuffer_ && width == targetWidth_ && height == targetHeight_) return;
  allocateTarget(framebuffer_, colorTexture_, depthBuffer_, width, height);
  // Each picture pixel becomes a block of window pixels: a filtered stretch would cost the software
  // rasteriser about as much as the pixels the smaller picture saved.
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  targetWidth_ = width;
  targetHeight_ = height;
}

Camera* SceneRenderer::screenCamera(World& world) {
  Camera* best = world.mainCamera();
  if (best && best->targetTexture) best = nullptr;
  cameras_.clear();
  world.findAllComponents<Camera>(cameras_);
  for (Camera* c : cameras_) {
    if (!c->enabled() || c->targetTexture) continue;
    if (!best || c->screenPriority > best->screenPriority) best = c;
  }
  return best;
}

GLuint SceneRenderer::pictureFor(const SceneObject& object) const {
  for (const PictureTarget& p : pictures_)
    if (p.drawn && p.texture && &p.texture->object() == &object) return p.color;
  return 0;
}

void SceneRenderer::setViewUniforms(const CameraView& view, const Color& sky, const QualityPreset& preset) {
  viewProjection_ = view.projection * view.view;
  for (const ShapeProgram& p : shapes_) {
    p.program.use();
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    glUniform3fv(p.lightDirection, 1, glm::value_ptr(lightDirection_));
    glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor_));
    glUniform3fv(p.ambient, 1, glm::value_ptr(ambient_));
    glUniform3fv(p.camera, 1, glm::value_ptr(view.position));
    glUniform3f(p.fogColor, sky.r, sky.g, sky.b);
    glUniform2f(p.fogRange, preset.drawDistance * 0.4f, preset.drawDistance);
    glUniform1i(p.sampler, 0);
  }
}

namespace {
// Solid shapes group by face rule, picture and mesh (fewer, larger draws) and run near to far inside a
// group, the open planes (ground, floors) after the closed shapes so that what stands on them hides their
// pixels before they are shaded; see-through ones run far to near whatever they are; glowing ones only
// group.
bool drawsBefore(const auto& a, const auto& b) {
  if (a.pass != b.pass) return a.pass < b.pass;
  if (a.pass == decltype(a.pass)::Translucent && a.depth != b.depth) return a.depth > b.depth;
  if (a.open != b.open) return b.open;
  if (a.faces != b.faces) return a.faces < b.faces;
  if (a.texture != b.texture) return a.texture < b.texture;
  if (a.mesh != b.mesh) return a.mesh < b.mesh;
  return a.depth < b.depth;
}
}  // namespace

void SceneRenderer::collect(World& world, TextureCache& textures, const CameraView& view, int viewportHeight,
                            bool solidOnly, bool shadows, bool upsideDown) {
  items_.clear();
  shadowItems_.clear();
  gathered_.clear();
  ordered_.clear();
  runs_.clear();
  shadowRuns_.clear();
  windowLive_ = false;
  windowCount_ = 0;
  Stats stats;

  // Shadows fall on the ground, the largest plane of the scene, from a light that does not graze it
  // (grazing light would stretch them without end).
  const MeshView* ground = nullptr;
  float groundY = 0.f;
  if (shadows && lightDirection_.y <= -0.2f) {
    float groundArea = 0.f;
    for (const MeshView* mesh : meshViews_) {
      if (!mesh->enabled() || mesh->worldShape().shape != PrimitiveShape::Plane) continue;
      const glm::vec3 scale = mesh->object().placement().lossyScale();
      const float area = std::abs(mesh->size.x * scale.x * mesh->size.z * scale.z);
      if (area > groundArea) ground = mesh, groundArea = area;
    }
  }
  if (ground) {
    groundY = ground->object().placement().position().y + ground->offset.y;
    // p' = p - L (p.y - h) / L.y
    const glm::vec3 l = lightDirection_;
    flatten_ = glm::mat4(1.f);
    flatten_[1][0] = -l.x / l.y;
    flatten_[1][1] = 0.f;
    flatten_[1][2] = -l.z / l.y;
    flatten_[3][0] = groundY * l.x / l.y;
    flatten_[3][1] = groundY;
    flatten_[3][2] = groundY * l.z / l.y;
  }
  // A shadow reaches at most 1 / |L.y| times as far as what casts it.
  const float shadowStretch = ground ? 1.f / std::abs(lightDirection_.y) : 1.f;

  const glm::mat4 viewProjection = view.projection * view.view;
  const Frustum frustum = Frustum::of(viewProjection);
  // Pixels a metre spans at one metre of depth: below a few dozen pixels a coarse ball looks the same.
  const float pixelsPerMetre = view.projection[1][1] * static_cast<float>(viewportHeight) * 0.5f;
  constexpr float kCoarseBelowPixels = 18.f;
  const glm::vec3 forward = -glm::vec3(view.view[0][2], view.view[1][2], view.view[2][2]);

  for (MeshView* mesh : meshViews_) {
    if (!mesh->enabled() || mesh->color.a <= 0.f) continue;
    const Pass pass = mesh->glow ? Pass::Glow : (mesh->color.a < 0.999f ? Pass::Translucent : Pass::Solid);
    if (solidOnly && pass != Pass::Solid) continue;
    ++stats.meshViews;
    const MeshWorldShape& shape = mesh->worldShape();
    const bool visible = frustum.intersectsSphere(shape.centre, shape.radius);
    // Only what stands above the ground casts: the floor slabs themselves would cover it all.
    const bool casts = ground && pass == Pass::Solid && mesh->castShadows && mesh != ground &&
                       shape.shape != PrimitiveShape::Plane &&
                       mesh->object().placement().position().y + mesh->offset.y > groundY + 0.05f;
    if (!visible) ++stats.culled;
    if (!visible && !casts) continue;

    GLuint texture = 0;
    if (visible) {
      texture = mesh->texture.empty() ? 0 : textures.find(mesh->texture, "textures", nullptr, world.log());
      // A screen showing what a camera sees this frame.
      if (!pictures_.empty())
        if (const GLuint picture = pictureFor(mesh->object())) texture = picture;
    }
    const glm::vec4 color{mesh->color.r, mesh->color.g, mesh->color.b, mesh->color.a};
    for (int i = 0; i < shape.partCount; ++i) {
      const MeshPart& part = shape.parts[static_cast<std::size_t>(i)];
      const float depth = glm::dot(part.centre - view.position, forward);
      std::uint8_t index = kBox;
      switch (part.shape) {
        case PrimitiveShape::Sphere:
        case PrimitiveShape::Cylinder: {
          const bool coarse =
              part.radius * pixelsPerMetre < kCoarseBelowPixels * std::max(depth, view.nearClip);
          if (part.shape == PrimitiveShape::Sphere)
            index = coarse ? kCoarseSphere : kSphere;
          else
            index = coarse ? kCoarseCylinder : kCylinder;
          break;
        }
        case PrimitiveShape::Plane:
          index = kPlane;
          break;
        default:
          index = kBox;
          break;
      }
      const auto instance = static_cast<std::uint32_t>(gathered_.size());
      gathered_.push_back({part.model, part.normalMatrix, color});
      if (visible) {
        // A closed solid seen from outside shows only its front; from inside (or see-through) both sides.
        Faces faces = Faces::Both;
        const bool closed = part.shape != PrimitiveShape::Plane;
        const bool outside = glm::length(view.position - part.centre) > part.radius + view.nearClip * 2.f;
        if (pass == Pass::Solid && closed && outside)
          // The view turns scene space (+z forward) into clip space (-z forward), a mirror: shapes wound
          // counter-clockwise seen from outside reach the screen clockwise, unless mirrored once more.
          faces = part.mirrored != upsideDown ? Faces::CounterClockwise : Faces::Clockwise;
        items_.push_back({pass, !closed, index, faces, texture, depth, instance});
        ++stats.parts;
      }
      if (casts) {
        const glm::vec3 onGround = glm::vec3(flatten_ * glm::vec4(part.centre, 1.f));
        if (frustum.intersectsSphere(onGround, part.radius * shadowStretch)) {
          // Every primitive is convex: its faces turned to the light alone cover its whole shadow, once.
          // Flattened along the light they keep the winding they show from outside, seen from above
          // the ground (and the opposite from below).
          const bool flipped = part.mirrored != (view.position.y < groundY);
          shadowItems_.push_back({Pass::Solid, false, index,
                                  flipped ? Faces::CounterClockwise : Faces::Clockwise, 0, 0.f, instance});
        }
      }
    }
  }

  // Instances in drawing order, then runs of what one call can draw.
  std::sort(items_.begin(), items_.end(),
            [](const DrawItem& a, const DrawItem& b) { return drawsBefore(a, b); });
  std::sort(shadowItems_.begin(), shadowItems_.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.faces != b.faces ? a.faces < b.faces : a.mesh < b.mesh;
  });
  auto order = [&](const std::vector<DrawItem>& items, std::vector<Run>& runs) {
    for (const DrawItem& item : items) {
      const auto at = static_cast<std::uint32_t>(ordered_.size());
      ordered_.push_back(gathered_[item.instance]);
      if (!runs.empty()) {
        Run& last = runs.back();
        if (last.pass == item.pass && last.mesh == item.mesh && last.faces == item.faces &&
            last.texture == item.texture) {
          ++last.count;
          continue;
        }
      }
      runs.push_back({item.pass, item.mesh, item.faces, item.texture, at, 1});
    }
  };
  order(items_, runs_);
  order(shadowItems_, shadowRuns_);
  stats.drawCalls = runs_.size() + shadowRuns_.size();
  stats_ = stats;
}

void SceneRenderer::drawInstances(std::uint8_t mesh, std::uint32_t first, std::uint32_t count) {
  const GpuMesh& m = meshes_[mesh];
  glBindVertexArray(m.vao);
  while (count > 0) {
    if (!windowLive_ || first < windowFirst_ || first >= windowFirst_ + windowCount_) {
      // The next window of instances: fence the draws that read the last one, then write it.
      if (windowLive_) instanceStream_.fence();
      windowFirst_ = first;
      windowCount_ = static_cast<std::uint32_t>(
          std::min<std::size_t>(kInstancesPerUpload, ordered_.size() - static_cast<std::size_t>(first)));
      windowOffset_ = instanceStream_.write(&ordered_[first], windowCount_ * sizeof(Instance));
      windowLive_ = true;
    }
    const std::uint32_t n = std::min(count, windowFirst_ + windowCount_ - first);
    glBindBuffer(GL_ARRAY_BUFFER, instanceStream_.buffer());
    const std::size_t base =
        windowOffset_ + static_cast<std::size_t>(first - windowFirst_) * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
      glVertexAttribPointer(
          3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
          reinterpret_cast<void*>(base + offsetof(Instance, model) + column * sizeof(glm::vec4)));
    for (GLuint column = 0; column < 3; ++column)
      glVertexAttribPointer(
          7 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
          reinterpret_cast<void*>(base + offsetof(Instance, normalMatrix) + column * sizeof(glm::vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
    first += n;
    count -= n;
  }
}

void SceneRenderer::finishInstances() {
  if (windowLive_) instanceStream_.fence();
  windowLive_ = false;
  glBindVertexArray(0);
}

namespace {
void keepFaces(auto faces) {
  if (faces == decltype(faces)::Both) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(faces == decltype(faces)::CounterClockwise ? GL_CCW : GL_CW);
  }
}
}  // namespace

void SceneRenderer::drawRuns(Pass pass) {
  Faces faces = Faces::Both;
  glDisable(GL_CULL_FACE);
  const GlProgram* current = nullptr;
  for (const Run& run : runs_) {
    if (run.pass != pass) continue;
    if (run.faces != faces) keepFaces(faces = run.faces);
    const GlProgram& program = shapes_[shapeProgramIndex(pass == Pass::Glow, run.texture != 0)].program;
    if (&program != current) (current = &program)->use();
    glBindTexture(GL_TEXTURE_2D, run.texture);
    drawInstances(run.mesh, run.first, run.count);
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void SceneRenderer::drawShadows() {
  if (shadowRuns_.empty()) return;
  const glm::vec4 shade{0.f, 0.f, 0.f, 0.35f};
  shadowProgram_.use();
  glUniformMatrix4fv(shadowViewProjectionUniform_, 1, GL_FALSE, glm::value_ptr(viewProjection_));
  glUniformMatrix4fv(flattenUniform_, 1, GL_FALSE, glm::value_ptr(flatten_));
  glUniform4fv(shadeColorUniform_, 1, glm::value_ptr(shade));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -4.f);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, 0, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  for (const Run& run : shadowRuns_) {
    keepFaces(run.faces);
    drawInstances(run.mesh, run.first, run.count);
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::drawRenderTextures(World& world, TextureCache& textures, const QualityPreset& preset) {
  for (PictureTarget& p : pictures_) p.drawn = false;
  for (Camera* c : cameras_) {
    RenderTexture* target = c->targetTexture.get();
    if (!c->enabled() || !c->object().activeInHierarchy() || !target) continue;
    PictureTarget* picture = nullptr;
    for (PictureTarget& p : pictures_)
      if (p.texture.get() == target) picture = &p;
    if (!picture) {
      pictures_.push_back({Ref<RenderTexture>(*target)});
      picture = &pictures_.back();
    }
    const int w = std::clamp(target->width, 16, 2048), h = std::clamp(target->height, 16, 2048);
    if (!picture->framebuffer || picture->width != w || picture->height != h) {
      allocateTarget(picture->framebuffer, picture->color, picture->depth, w, h);
      picture->width = w;
      picture->height = h;
    }
    // Only the solid shapes: a picture on a screen needs no shadows, effects or labels.
    glBindFramebuffer(GL_FRAMEBUFFER, picture->framebuffer);
    glViewport(0, 0, w, h);
    const Color& sky = c->background;
    glClearColor(sky.r, sky.g, sky.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    CameraView pictureView = CameraView::of(*c, static_cast<float>(w) / static_cast<float>(h), preset);
    // Meshes sample textures with v down from the top; the picture is drawn upside down to match.
    pictureView.projection = glm::scale(glm::mat4(1.f), glm::vec3(1.f, -1.f, 1.f)) * pictureView.projection;
    setViewUniforms(pictureView, sky, preset);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    collect(world, textures, pictureView, h, true, false, true);
    drawRuns(Pass::Solid);
    finishInstances();
    picture->drawn = true;
  }
  // Targets whose texture went away give their GL objects back.
  for (PictureTarget& p : pictures_) {
    if (p.texture) continue;
    glDeleteFramebuffers(1, &p.framebuffer);
    glDeleteTextures(1, &p.color);
    glDeleteRenderbuffers(1, &p.depth);
    p.framebuffer = p.color = p.depth = 0;
  }
  std::erase_if(pictures_, [](const PictureTarget& p) { return !p.texture; });
}

void SceneRenderer::draw(World& world, int windowWidth, int windowHeight, TextureCache& textures,
                         UiRenderer& texts) {
  Camera* camera = screenCamera(world);
  screen_ = camera;
  if (!camera) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats_ = {};
    return;
  }
  const QualityPreset& preset = world.quality().preset();

  // The first active light of the scene; a scene without one still shows its shapes, lit from above.
  lightDirection_ = glm::normalize(glm::vec3(0.3f, -1.f, 0.4f));
  lightColor_ = glm::vec3(0.8f);
  ambient_ = glm::vec3(0.4f);
  if (auto* light = world.findComponent<DirectionalLight>(); light && light->enabled()) {
    lightDirection_ = light->object().placement().forward();
    lightColor_ = rgb(light->color) * light->intensity;
    ambient_ = rgb(light->ambient);
  }
  meshViews_.clear();
  world.findAllComponents<MeshView>(meshViews_);
  drawRenderTextures(world, textures, preset);

  const float scale = std::clamp(preset.resolutionScale, 0.1f, 1.f);
  const bool offscreen = scale < 0.999f;
  int width = windowWidth, height = windowHeight;
  if (offscreen) {
    width = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowWidth) * scale)));
    height = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowHeight) * scale)));
    ensureTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, width, height);
  const Color& sky = camera->background;
  glClearColor(sky.r, sky.g, sky.b, 1.f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  const CameraView view =
      CameraView::of(*camera, static_cast<float>(width) / static_cast<float>(height), preset);

  collect(world, textures, view, height, false, preset.shadows, false);
  setViewUniforms(view, sky, preset);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  drawRuns(Pass::Solid);
  drawShadows();
  // See-through shapes after the solid ones, so what stands behind them is already there.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawRuns(Pass::Translucent);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);

  // Marks and particles; cheaper presets draw a share of the particles.
  const float particleShare = std::clamp(preset.particleShare, 0.f, 1.f);
  fx_.draw(world, view, lightDirection_, lightColor_, ambient_, rgb(sky), preset.drawDistance * 0.4f,
           preset.drawDistance, particleShare);

  // Glowing shapes last, added to what is behind them.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDepthMask(GL_FALSE);
  drawRuns(Pass::Glow);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  finishInstances();

  drawTexts(world, view, width, height, texts);

  if (offscreen) {
    // Stretched with a textured rectangle of our own: the driver's blit goes through a general path
    // that saves and restores its whole state around one more pass.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    upscale_.use();
    glUniform1i(upscaleSamplerUniform_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
  }
  glViewport(0, 0, windowWidth, windowHeight);
}

void SceneRenderer::drawTexts(World& world, const CameraView& view, int width, int height,
                              UiRenderer& texts) {
  texts_.clear();
  world.findAllComponents<TextMesh3D>(texts_);
  if (texts_.empty()) return;
  // Pixels per metre at one metre of depth, from the vertical field of view.
  const float pixelsPerMetre =
      static_cast<float>(height) /
      (2.f * std::tan(glm::radians(std::clamp(screen_->fieldOfView, 1.f, 179.f)) * 0.5f));
  const glm::vec3 forward = screen_->object().placement().forward();
  texts.begin(width, height, true);
  for (TextMesh3D* t : texts_) {
    if (!t->enabled() || t->text.empty()) continue;
    const glm::vec3 at = t->object().placement().position();
    glm::vec3 screen;
    if (!view.toScreen(at, static_cast<float>(width), static_cast<float>(height), screen)) continue;
    if (screen.z < -1.f || screen.z > 1.f) continue;
    const float depth = glm::dot(at - view.position, forward);
    if (depth <= view.nearClip) continue;
    // A line of a 3D text stands characterSize × fontSize / 10 metres tall, scaled with its object.
    const float lineMetres =
        t->characterSize * static_cast<float>(t->fontSize) * 0.1f * t->object().placement().lossyScale().y;
    const int pixels = static_cast<int>(std::lround(lineMetres * pixelsPerMetre / depth));
    if (pixels < 4) continue;  // too far to read
    texts.text(t->text, FontStyle::Bold, std::min(pixels, FontAtlas::kMaxPixelSize), t->color,
               ScreenRect{screen.x, screen.y, 0.f, 0.f}, TextAnchor::MiddleCenter, false, screen.z);
  }
  texts.end();
}

}  // namespace sd
