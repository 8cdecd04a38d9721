#include "app/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/texture_cache.h"
#include "app/desktop/ui_renderer.h"
#include "engine/camera.h"
#include "engine/render/mesh_view.h"
#include "engine/render/render_texture.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"

namespace sd {

namespace {
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 model;
uniform mat4 viewProjection;
uniform mat3 normalMatrix;
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 fragUv;
void main() {
  vec4 p = model * vec4(position, 1.0);
  worldPosition = p.xyz;
  worldNormal = normalMatrix * normal;
  fragUv = vec2(uv.x, 1.0 - uv.y);
  gl_Position = viewProjection * p;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 fragUv;
uniform vec4 color;
uniform vec3 lightDirection;  // where the light travels
uniform vec3 lightColor;
uniform vec3 ambient;
uniform vec3 cameraPosition;
uniform vec3 fogColor;
uniform vec2 fogRange;  // start, end
uniform bool textured;
uniform bool unlit;
uniform sampler2D picture;
out vec4 outColor;
void main() {
  vec3 n = normalize(worldNormal);
  // Primitives are drawn from both sides: light the side that faces the viewer.
  if (dot(n, cameraPosition - worldPosition) < 0.0) n = -n;
  vec4 base = color;
  if (textured) base *= texture(picture, fragUv);
  float distance = length(worldPosition - cameraPosition);
  float fog = clamp((distance - fogRange.x) / max(fogRange.y - fogRange.x, 0.001), 0.0, 1.0);
  if (unlit) {
    // Glowing shapes give light rather than take it: brightest where they face the viewer, fading to
    // nothing at their outline (a soft glow, not a lit ball), and out in fog.
    float facing = abs(dot(normalize(worldNormal), normalize(cameraPosition - worldPosition)));
    outColor = vec4(base.rgb * (1.0 - fog), base.a * facing * facing);
    return;
  }
  vec3 lit = base.rgb * (ambient + lightColor * max(dot(n, -lightDirection), 0.0));
  outColor = vec4(mix(lit, fogColor, fog), base.a);
}
)";

// One triangle that covers the whole target, its corners made from the vertex number (no buffer).
const char* kUpscaleVertexShader = R"(#version 330 core
out vec2 fragUv;
void main() {
  vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  fragUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kUpscaleFragmentShader = R"(#version 330 core
in vec2 fragUv;
uniform sampler2D picture;
out vec4 outColor;
void main() { outColor = vec4(texture(picture, fragUv).rgb, 1.0); }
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
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  return m;
}

bool SceneRenderer::init(std::string& error) {
  if (!program_.build("the 3D scene", kVertexShader, kFragmentShader)) {
    error = program_.error();
    return false;
  }
  modelUniform_ = program_.uniform("model");
  viewProjectionUniform_ = program_.uniform("viewProjection");
  normalMatrixUniform_ = program_.uniform("normalMatrix");
  colorUniform_ = program_.uniform("color");
  lightDirectionUniform_ = program_.uniform("lightDirection");
  lightColorUniform_ = program_.uniform("lightColor");
  ambientUniform_ = program_.uniform("ambient");
  cameraUniform_ = program_.uniform("cameraPosition");
  fogColorUniform_ = program_.uniform("fogColor");
  fogRangeUniform_ = program_.uniform("fogRange");
  texturedUniform_ = program_.uniform("textured");
  samplerUniform_ = program_.uniform("picture");
  unlitUniform_ = program_.uniform("unlit");
  if (!upscale_.build("the picture stretch", kUpscaleVertexShader, kUpscaleFragmentShader)) {
    error = upscale_.error();
    return false;
  }
  upscaleSamplerUniform_ = upscale_.uniform("picture");
  glGenVertexArrays(1, &emptyVao_);
  if (!fx_.init(error)) return false;
  meshes_[0] = upload(PrimitiveGeometry::box());
  meshes_[1] = upload(PrimitiveGeometry::sphere());
  meshes_[2] = upload(PrimitiveGeometry::cylinder());
  meshes_[3] = upload(PrimitiveGeometry::plane());
  meshViews_.reserve(1024);
  texts_.reserve(128);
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
  program_.use();
  glUniformMatrix4fv(viewProjectionUniform_, 1, GL_FALSE, glm::value_ptr(view.projection * view.view));
  glUniform3fv(lightDirectionUniform_, 1, glm::value_ptr(lightDirection_));
  glUniform3fv(lightColorUniform_, 1, glm::value_ptr(lightColor_));
  glUniform3fv(ambientUniform_, 1, glm::value_ptr(ambient_));
  glUniform3fv(cameraUniform_, 1, glm::value_ptr(view.position));
  glUniform3f(fogColorUniform_, sky.r, sky.g, sky.b);
  glUniform2f(fogRangeUniform_, preset.drawDistance * 0.4f, preset.drawDistance);
  glUniform1i(samplerUniform_, 0);
  glUniform1i(unlitUniform_, 0);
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
    drawMeshes(world, textures, Pass::Solid);
    glBindVertexArray(0);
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

  const glm::vec3 lightDirection = lightDirection_, lightColor = lightColor_, ambient = ambient_;
  setViewUniforms(view, sky, preset);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  drawMeshes(world, textures, Pass::Solid);
  if (preset.shadows) drawShadows(lightDirection);
  // See-through shapes after the solid ones, so what stands behind them is already there.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawMeshes(world, textures, Pass::Translucent);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);

  // Marks and particles; cheaper presets draw a share of the particles.
  const float particleShare =
      preset.resolutionScale < 0.6f ? 0.5f : (preset.resolutionScale < 0.9f ? 0.75f : 1.f);
  fx_.draw(world, view, lightDirection, lightColor, ambient, rgb(sky), preset.drawDistance * 0.4f,
           preset.drawDistance, particleShare);

  // Glowing shapes last, added to what is behind them.
  program_.use();
  glUniform1i(unlitUniform_, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDepthMask(GL_FALSE);
  drawMeshes(world, textures, Pass::Glow);
  glUniform1i(unlitUniform_, 0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);

  drawTexts(world, view, width, height, texts);

  if (offscreen) {
    // Stretched with a textured triangle of our own: the driver's blit goes through a general path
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
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
  }
  glViewport(0, 0, windowWidth, windowHeight);
}

template <class Draw>
void SceneRenderer::forEachPart(const MeshView& mesh, Draw&& draw) {
  const glm::vec3 size = mesh.size;
  const glm::mat4 placed = glm::translate(mesh.object().placement().worldMatrix(), mesh.offset);
  switch (primitiveShapeByName(mesh.shape)) {
    case PrimitiveShape::Box:
      draw(meshes_[0], glm::scale(placed, size));
      break;
    case PrimitiveShape::Sphere:
      draw(meshes_[1], glm::scale(placed, size));
      break;
    case PrimitiveShape::Cylinder:
      draw(meshes_[2], glm::scale(placed, size));
      break;
    case PrimitiveShape::Plane:
      draw(meshes_[3], glm::scale(placed, size));
      break;
    case PrimitiveShape::Capsule: {
      // A body cylinder between two round caps as wide as the capsule.
      const float capHeight = std::min(std::max(size.x, size.z), size.y);
      const float body = std::max(size.y - capHeight, 0.f);
      if (body > 0.f) draw(meshes_[2], glm::scale(placed, {size.x, body, size.z}));
      for (const float end : {-0.5f, 0.5f})
        draw(meshes_[1],
             glm::scale(glm::translate(placed, {0.f, end * body, 0.f}), {size.x, capHeight, size.z}));
      break;
    }
  }
}

void SceneRenderer::drawMeshes(World& world, TextureCache& textures, Pass pass) {
  for (MeshView* mesh : meshViews_) {
    if (!mesh->enabled() || mesh->color.a <= 0.f) continue;
    const Pass own = mesh->glow ? Pass::Glow : (mesh->color.a < 0.999f ? Pass::Translucent : Pass::Solid);
    if (own != pass) continue;
    const glm::vec4 color{mesh->color.r, mesh->color.g, mesh->color.b, mesh->color.a};
    GLuint texture =
        mesh->texture.empty() ? 0 : textures.find(mesh->texture, "textures", nullptr, world.log());
    // A screen showing what a camera sees this frame.
    if (!pictures_.empty())
      if (const GLuint picture = pictureFor(mesh->object())) texture = picture;
    forEachPart(*mesh, [&](const GpuMesh& part, const glm::mat4& model) {
      drawPrimitive(part, model, color, texture);
    });
  }
}

void SceneRenderer::drawShadows(const glm::vec3& lightDirection) {
  // Light that grazes the ground would stretch shadows without end.
  if (lightDirection.y > -0.2f) return;
  // The ground is the largest plane of the scene.
  const MeshView* ground = nullptr;
  float groundArea = 0.f;
  for (const MeshView* mesh : meshViews_) {
    if (!mesh->enabled() || primitiveShapeByName(mesh->shape) != PrimitiveShape::Plane) continue;
    const glm::vec3 scale = mesh->object().placement().lossyScale();
    const float area = std::abs(mesh->size.x * scale.x * mesh->size.z * scale.z);
    if (area > groundArea) ground = mesh, groundArea = area;
  }
  if (!ground) return;
  const float groundY = ground->object().placement().position().y + ground->offset.y;

  // Moves every point along the light onto the ground: p' = p - L (p.y - h) / L.y.
  glm::mat4 flatten(1.f);
  flatten[1][0] = -lightDirection.x / lightDirection.y;
  flatten[1][1] = 0.f;
  flatten[1][2] = -lightDirection.z / lightDirection.y;
  flatten[3][0] = groundY * lightDirection.x / lightDirection.y;
  flatten[3][1] = groundY;
  flatten[3][2] = groundY * lightDirection.z / lightDirection.y;

  const glm::vec4 shade{0.f, 0.f, 0.f, 0.35f};
  const glm::mat3 identity(1.f);
  glUniformMatrix3fv(normalMatrixUniform_, 1, GL_FALSE, glm::value_ptr(identity));
  glUniform4fv(colorUniform_, 1, glm::value_ptr(shade));
  glUniform1i(texturedUniform_, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -4.f);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, 0, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  for (const MeshView* mesh : meshViews_) {
    if (!mesh->enabled() || mesh->color.a < 0.999f || mesh->glow || !mesh->castShadows || mesh == ground)
      continue;
    if (primitiveShapeByName(mesh->shape) == PrimitiveShape::Plane) continue;
    // Only what stands above the ground casts: the floor slabs themselves would cover it all.
    if (mesh->object().placement().position().y + mesh->offset.y <= groundY + 0.05f) continue;
    forEachPart(*mesh, [&](const GpuMesh& part, const glm::mat4& model) {
      const glm::mat4 flat = flatten * model;
      glUniformMatrix4fv(modelUniform_, 1, GL_FALSE, glm::value_ptr(flat));
      glBindVertexArray(part.vao);
      glDrawElements(GL_TRIANGLES, part.indexCount, GL_UNSIGNED_INT, nullptr);
    });
  }
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::drawPrimitive(const GpuMesh& mesh, const glm::mat4& model, const glm::vec4& color,
                                  GLuint texture) {
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(modelUniform_, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(normalMatrixUniform_, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(colorUniform_, 1, glm::value_ptr(color));
  glUniform1i(texturedUniform_, texture ? 1 : 0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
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
