/*
 * Draws surface marks and particles as textured quads from one small atlas, which is computed at
 * start-up instead of loaded. Each frame, draw gathers marks and particles, expands them on the
 * CPU into world-space corners through quad, uploads all of them at once and issues up to three
 * draw calls. The vertices lie in the order marks, blended particles, additive particles, and the
 * draw calls find their ranges by the counts kept while filling. init must have succeeded before
 * draw. The scene's depth must already be in the target, since the quads test against it but do
 * not write it.
 */
#include "app/desktop/fx_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/camera.h"
#include "engine/fx/decal.h"
#include "engine/fx/particle_service.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

namespace {
// Corners arrive in world space, so one matrix serves all quads. The world position is passed on
// for the fog distance.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 viewProjection;
out vec2 fragUv;
out vec4 fragColor;
out vec3 worldPosition;
void main() {
  fragUv = uv;
  fragColor = color;
  worldPosition = position;
  gl_Position = viewProjection * vec4(position, 1.0);
}
)";

// Fog grows linearly with distance: with a range of 50 to 150, a fragment 100 away is half fogged.
// The lower bound of 0.001 avoids a division by zero when start and end are equal. Alpha is left
// alone in both branches.
const char* kFragmentShader = R"(#version 330 core
in vec2 fragUv;
in vec4 fragColor;
in vec3 worldPosition;
uniform sampler2D atlas;
uniform vec3 cameraPosition;
uniform vec3 fogColor;
uniform vec3 fogRange;  // start, end, 1 for additive light
out vec4 outColor;
void main() {
  vec4 c = fragColor * texture(atlas, fragUv);
  float fog = clamp((length(worldPosition - cameraPosition) - fogRange.x) / max(fogRange.y - fogRange.x, 0.001),
                    0.0, 1.0);
  // Light fades out in fog; matter takes the fog's colour, as the scene's shapes do.
  if (fogRange.z > 0.5) c.rgb *= 1.0 - fog;
  else c.rgb = mix(c.rgb, fogColor, fog);
  outColor = c;
}
)";

constexpr int kCells = 4;        // atlas cells per row and column
constexpr int kCellPixels = 64;  // each cell is square
constexpr int kAtlasPixels = kCells * kCellPixels;
// Particle looks fill cells 0 to 4 and decal kinds follow in enum order, so a new kind needs its
// own case in cellTexel and must still fit the 16 cells.
constexpr int kDecalFirstCell = 5;

// Cells of the atlas, by particle look (ParticleLook order: spark, flash, smoke, drop, shard).
constexpr int kLookCell[kParticleLookCount] = {2, 1, 0, 3, 4};

float hash(int x, int y, int seed) {
  // Unsigned arithmetic wraps by definition, so the mixing is well defined and the same inputs
  // give the same value on every run.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.f;
}

// Smooth value noise of period `period` cells, in [0, 1].
float noise(float x, float y, int period, int seed) {
  const float fx = x * static_cast<float>(period), fy = y * static_cast<float>(period);
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
  // Eases the weights so that the slope is zero at the lattice lines and no creases show: 0.25
  // becomes about 0.156.
  tx = tx * tx * (3.f - 2.f * tx);
  ty = ty * ty * (3.f - 2.f * ty);
  const float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
  const float c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
  // Blends along x on both rows of the lattice cell, then between the rows along y.
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Three layers of ever finer noise. The weights add up to 1, so the result stays in [0, 1], and
// each layer has its own seed so their patterns do not line up.
float fbm(float x, float y, int seed) {
  return 0.5f * noise(x, y, 4, seed) + 0.3f * noise(x, y, 8, seed + 1) + 0.2f * noise(x, y, 16, seed + 2);
}

// Smooth step from 0 at edge0 to 1 at edge1. The edges may be given in falling order, which makes
// a fade-out: smooth(1, 0.25, r) is 1 up to r = 0.25, 0.5 at r = 0.625 and 0 from r = 1. They must
// not be equal, as their difference is the divisor.
float smooth(float edge0, float edge1, float v) {
  const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// Colour is not multiplied by alpha, and values may leave [0, 1], because buildAtlas clamps them.
// Light greys and white let the quad's own colour tint the shape.
struct Texel {
  float r, g, b, a;
};

// One texel of a cell; x and y run from -1 to 1 across it.
Texel cellTexel(int cell, float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  const float u = (x + 1.f) * 0.5f, v = (y + 1.f) * 0.5f;
  switch (cell) {
    case 0: {  // smoke: a soft, lumpy puff
      // Noise shifts the radius by up to 0.225 either way, which makes the outline lumpy, and also
      // thins the inside.
      const float n = fbm(u, v, 11);
      const float a = smooth(1.f, 0.25f, r + (n - 0.5f) * 0.45f) * (0.55f + 0.45f * n);
      return {1, 1, 1, a};
    }
    case 1: {  // flash: a hot core in a wide glow
      // The two bells add up to 1.4 at the centre, so the core is clipped to full brightness. The
      // fade from r = 0.8 brings the glow to zero at the cell's edge.
      const float a = std::exp(-r * r * 5.f) * 0.8f + std::exp(-r * r * 40.f) * 0.6f;
      return {1, 1, 1, std::min(a * smooth(1.f, 0.8f, r), 1.f)};
    }
    case 2: {  // spark: a bright streak along u, pointed at both ends
      // The streak lies along x, the quad's U axis, which draw turns along the particle's motion.
      const float along = smooth(1.f, 0.3f, std::abs(x));
      const float across = std::exp(-y * y * 18.f);
      return {1, 1, 1, along * across};
    }
    case 3: {  // drop: a round drop with a firm edge and a lighter upper side
      const float a = smooth(0.95f, 0.7f, r);
      const float shine = 0.8f + 0.2f * smooth(0.6f, -0.6f, x + y);
      return {shine, shine, shine, a};
    }
    case 4: {  // shard: an irregular flake with hard edges
      const float angle = std::atan2(y, x);
      // The outline's radius stays between 0.45 and 0.95, inside the cell. The absolute value
      // closes the 1.5-fold wave where atan2 jumps from pi to -pi, as both sides give 0.76 there.
      const float edge =
          0.55f + 0.3f * std::abs(std::sin(angle * 1.5f + 0.7f)) + 0.1f * std::sin(angle * 5.f);
      const float a = smooth(edge, edge - 0.08f, r);
      const float facet = 0.75f + 0.25f * smooth(-0.5f, 0.5f, x - y * 0.5f);
      return {facet, facet, facet, a};
    }
    case 5: {  // bullet hole: a black pit in a chipped, darkened ring
      const float n = fbm(u, v, 21);
      // Fully opaque inside r = 0.2 and gone by 0.3. The ring around it reaches at most 0.75
      // alpha, and the shade rises from 0.05 in the pit to 0.55 further out.
      const float pit = smooth(0.3f, 0.2f, r);
      const float ring = smooth(0.85f, 0.35f, r + (n - 0.5f) * 0.5f);
      const float shade = 0.05f + 0.5f * (1.f - pit) * smooth(0.2f, 0.7f, r);
      return {shade, shade, shade, std::max(pit, ring * 0.75f)};
    }
    case 6: {  // melee: three parallel scratches across the cell
      float a = 0.f;
      for (int i = -1; i <= 1; ++i) {
        // Height above or below the line y = 0.35x, shifted by 0.32 for each scratch. Taking the
        // largest value instead of the sum keeps alpha from building up where scratches come
        // close.
        const float d = std::abs((y - x * 0.35f) - static_cast<float>(i) * 0.32f);
        a = std::max(a, std::exp(-d * d * 900.f) * smooth(0.95f, 0.5f, std::abs(x)));
      }
      return {0.15f, 0.15f, 0.15f, a * (0.7f + 0.3f * noise(u, v, 16, 31))};
    }
    case 7: {  // blood: a splat with ragged edges and a few droplets round it
      const float n = fbm(u, v, 41);
      float a = smooth(0.62f, 0.45f, r + (n - 0.5f) * 0.6f);
      for (int i = 0; i < 6; ++i) {
        // Six droplets, 1.1 radians apart, on a circle of radius 0.78. With their own radius of
        // 0.11 they end at 0.89, still inside the cell.
        const float angle = static_cast<float>(i) * 1.1f + 0.4f;
        const float dx = x - std::cos(angle) * 0.78f, dy = y - std::sin(angle) * 0.78f;
        a = std::max(a, smooth(0.11f, 0.06f, std::sqrt(dx * dx + dy * dy)));
      }
      const float shade = 0.75f + 0.25f * n;
      return {shade, shade, shade, a * 0.95f};
    }
    case 8: {  // scorch: a sooty blot, darkest at its heart
      const float n = fbm(u, v, 51);
      const float a = smooth(1.f, 0.1f, r + (n - 0.5f) * 0.5f) * 0.9f;
      const float shade = 0.05f + 0.1f * n;
      return {shade, shade, shade, a};
    }
    case 9: {  // crack: white lines running out from a crushed centre, as in struck glass
      float a = smooth(0.16f, 0.08f, r) * 0.9f;
      const float angle = std::atan2(y, x);
      for (int i = 0; i < 7; ++i) {
        // Seven rays, a seventh of a turn (0.8976 radians) apart, each pushed on by up to 0.3 so
        // that they look uneven.
        const float ray = static_cast<float>(i) * 0.8976f + 0.3f * hash(i, 0, 61);
        // Distance from the straight line through the centre along the ray. The sine is also zero
        // on the opposite side, so the cosine test removes that half by setting a distance that
        // fades to nothing.
        float d = std::abs(std::sin(angle - ray)) * r;
        if (std::cos(angle - ray) < 0.f) d = 1.f;
        a = std::max(a, std::exp(-d * d * 2500.f) * smooth(0.95f, 0.3f, r));
      }
      // A thin, fainter ring at radius 0.45 links the rays.
      a = std::max(a, std::exp(-std::pow(r - 0.45f, 2.f) * 1500.f) * 0.6f);
      return {1, 1, 1, a};
    }
    default:
      return {0, 0, 0, 0};
  }
}

GLuint buildAtlas() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasPixels) * kAtlasPixels * 4, 0);
  for (int cell = 0; cell < kDecalFirstCell + kDecalKindCount; ++cell) {
    // Cells run row by row: cell 6 is column 2 of row 1 and starts at pixel (128, 64).
    const int cx = (cell % kCells) * kCellPixels, cy = (cell / kCells) * kCellPixels;
    for (int py = 0; py < kCellPixels; ++py)
      for (int px = 0; px < kCellPixels; ++px) {
        // A one-texel clear border keeps filtering from bleeding between cells.
        if (px == 0 || py == 0 || px == kCellPixels - 1 || py == kCellPixels - 1) continue;
        // Samples at texel centres, so the drawn texels 1 to 62 cover about -0.95 to 0.95.
        const float x = (static_cast<float>(px) + 0.5f) / kCellPixels * 2.f - 1.f;
        const float y = (static_cast<float>(py) + 0.5f) / kCellPixels * 2.f - 1.f;
        const Texel t = cellTexel(cell, x, y);
        std::uint8_t* p = &pixels[(static_cast<std::size_t>(cy + py) * kAtlasPixels + (cx + px)) * 4];
        p[0] = static_cast<std::uint8_t>(std::clamp(t.r, 0.f, 1.f) * 255.f + 0.5f);
        p[1] = static_cast<std::uint8_t>(std::clamp(t.g, 0.f, 1.f) * 255.f + 0.5f);
        p[2] = static_cast<std::uint8_t>(std::clamp(t.b, 0.f, 1.f) * 255.f + 0.5f);
        p[3] = static_cast<std::uint8_t>(std::clamp(t.a, 0.f, 1.f) * 255.f + 0.5f);
      }
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasPixels, kAtlasPixels, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  // Built from level 0, so it has to follow the upload above.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4);  // cells stay apart down to 4 × 4 texels
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// Rounds to the nearest step, so 0.5 becomes 128. The clamp matters for marks, whose light can go
// up to 1.2.
std::uint8_t byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// Keeps a particle from flickering in and out when the presets thin them: the choice rides on the
// particle's own random lifetime, which never changes while it lives.
bool keptByShare(const Particle& p, float share) {
  if (share >= 0.999f) return true;
  // The fraction of the scaled lifetime serves as a fixed random number: a lifetime of 0.5 gives
  // 4986.5, so the particle is kept at a share of 0.6 and dropped at 0.4. Raising the share only
  // adds particles and never swaps them.
  const float key = p.lifetime * 9973.f;
  return key - std::floor(key) < share;
}
}  // namespace

// Needs the GL context to be current still. Handles are zero when init stopped early.
FxRenderer::~FxRenderer() {
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (indices_) glDeleteBuffers(1, &indices_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool FxRenderer::init(std::string& error) {
  if (!program_.build("the effects", kVertexShader, kFragmentShader)) {
    error = program_.error();
    return false;
  }
  viewProjectionUniform_ = program_.uniform("viewProjection");
  cameraUniform_ = program_.uniform("cameraPosition");
  fogColorUniform_ = program_.uniform("fogColor");
  fogRangeUniform_ = program_.uniform("fogRange");
  samplerUniform_ = program_.uniform("atlas");
  atlas_ = buildAtlas();

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  // The attribute pointers below record whichever array buffer is bound when they are set, so they
  // rely on the stream's buffer being bound by this call.
  stream_.init(kMaxQuads * 4 * sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // Normalised: the shader sees the bytes 0 to 255 as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  // Every quad is two triangles of its four corners; one index list serves them all.
  std::vector<std::uint32_t> list;
  // Quad q uses vertices 4q to 4q + 3, so quad 2 gets 8, 9, 10 and 8, 10, 11. This must match the
  // corner order in quad.
  list.reserve(kMaxQuads * 6);
  for (std::uint32_t q = 0; q < kMaxQuads; ++q)
    for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) list.push_back(q * 4 + corner);
  glGenBuffers(1, &indices_);
  // The vertex array remembers this binding, so draw only has to bind vao_. For the same reason
  // the buffer is bound while vao_ is still active.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(std::uint32_t)),
               list.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);

  // Room set aside up front so that ordinary frames do not allocate.
  vertices_.reserve(kMaxQuads * 4);
  order_.reserve(ParticleService::kCapacity);
  decals_.reserve(1024);
  depth_.reserve(ParticleService::kCapacity);
  return true;
}

// Queues one quad around the centre `c`. The axes are half extents: they run from the centre to
// the middle of an edge.
void FxRenderer::quad(const glm::vec3& c, const glm::vec3& axisU, const glm::vec3& axisV, int cell,
                      const glm::vec4& color) {
  // Vertices beyond this would overrun both the stream and the shared index list, so further quads
  // are dropped.
  if (vertices_.size() + 4 > kMaxQuads * 4) return;
  // Pulls the rectangle in by one texel on each side, past the cell's clear border. Cell 6 then
  // spans u from 0.5039 to 0.7461 instead of 0.5 to 0.75.
  const float inset = 1.f / kAtlasPixels;
  const float u0 = static_cast<float>(cell % kCells) / kCells + inset;
  const float v0 = static_cast<float>(cell / kCells) / kCells + inset;
  const float u1 = u0 + 1.f / kCells - 2.f * inset, v1 = v0 + 1.f / kCells - 2.f * inset;
  const std::uint8_t r = byte(color.r), g = byte(color.g), b = byte(color.b), a = byte(color.a);
  const glm::vec3 p0 = c - axisU - axisV, p1 = c + axisU - axisV, p2 = c + axisU + axisV,
                  p3 = c - axisU + axisV;
  vertices_.push_back({p0.x, p0.y, p0.z, u0, v0, r, g, b, a});
  vertices_.push_back({p1.x, p1.y, p1.z, u1, v0, r, g, b, a});
  vertices_.push_back({p2.x, p2.y, p2.z, u1, v1, r, g, b, a});
  vertices_.push_back({p3.x, p3.y, p3.z, u0, v1, r, g, b, a});
}

void FxRenderer::draw(World& world, const CameraView& view, const glm::vec3& lightDirection,
                      const glm::vec3& lightColor, const glm::vec3& ambient, const glm::vec3& fogColor,
                      float fogStart, float fogEnd, float particleShare) {
  // Reset before the early returns, so a frame without effects reports zero.
  quadsLastFrame_ = 0;
  const Camera* camera = world.mainCamera();
  const ParticleService* particles = world.service<ParticleService>();
  decals_.clear();
  world.findAllComponents<Decal>(decals_);
  if (!camera || (!particles && decals_.empty())) return;
  const Placement& eye = camera->object().placement();
  const glm::vec3 right = eye.right(), up = eye.up(), forward = eye.forward();
  vertices_.clear();

  // Marks, lit as the surface under them is (they carry no normal of their own for the shader).
  std::size_t decalQuads = 0;
  for (const Decal* decal : decals_) {
    const Decal& d = *decal;
    if (!d.enabled() || !d.visible()) continue;
    const Placement& p = d.object().placement();
    const glm::vec3 normal = p.forward();
    // Depth along the view is never more than the true distance, so a mark beyond fogEnd would be
    // pure fog colour and can be left out.
    if (glm::dot(p.position() - view.position, forward) > fogEnd) continue;
    const glm::vec3 light =
        glm::min(ambient + lightColor * std::max(glm::dot(normal, -lightDirection), 0.f), glm::vec3(1.2f));
    const glm::vec4 color{d.color.r * light.r, d.color.g * light.g, d.color.b * light.b, d.color.a};
    const float half = d.size * 0.5f;
    // Lifted 2 mm worth of units, 0.002, along the mark's facing. The polygon offset set before
    // the draw call handles what this leaves at long range.
    quad(p.position() + normal * 0.002f, p.right() * half, p.up() * half,
         kDecalFirstCell + static_cast<int>(d.decalKind()), color);
    ++decalQuads;
  }

  // Particles: the blended ones sorted far to near so the nearer smoke covers the farther, then the
  // additive ones, whose order does not matter.
  std::size_t blendedQuads = 0, additiveQuads = 0;
  if (particles) {
    const std::vector<Particle>& all = particles->pool().particles();
    order_.clear();
    depth_.resize(all.size());
    for (std::uint32_t i = 0; i < all.size(); ++i) {
      const Particle& p = all[i];
      const float depth = glm::dot(p.position - view.position, forward);
      // Stored for every particle before any is skipped, because the additive pass below reads
      // depth_ by the same index.
      depth_[i] = depth;
      if (depth < view.nearClip || depth > fogEnd || !keptByShare(p, particleShare)) continue;
      if (!isAdditive(p.look)) order_.push_back(i);
    }
    // Sorts indices only, so the pool keeps its order.
    std::sort(order_.begin(), order_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return depth_[a] > depth_[b]; });
    auto emit = [&](const Particle& p) {
      const Color c = p.color();
      const float half = std::max(p.size(), 0.f) * 0.5f;
      glm::vec3 axisU = right * half, axisV = up * half;
      const bool streaks = p.look == ParticleLook::Spark || p.look == ParticleLook::Drop;
      const float speed = glm::length(p.velocity);
      // Velocity without its part along the view direction, which leaves the motion visible on
      // screen. A particle flying straight at the camera has almost none and is drawn unstretched,
      // which also avoids dividing by zero.
      const glm::vec3 across = p.velocity - forward * glm::dot(p.velocity, forward);
      const float acrossLength = glm::length(across);
      if (streaks && p.stretch > 0.f && acrossLength > 1e-3f) {
        // Stretched along its motion as seen from the camera, as a fast bright thing smears.
        const glm::vec3 along = across / acrossLength;
        // Half length grows with the full speed: half 0.01, speed 10 and stretch 0.02 give 0.11.
        // The width stays the same, since the cross product of two perpendicular unit vectors has
        // length 1.
        axisU = along * (half + speed * p.stretch * 0.5f);
        axisV = glm::cross(forward, along) * half;
      } else if (p.spin != 0.f) {
        // Turns both axes in the camera's plane by the spin in radians: a quarter turn makes U
        // point up and V point left.
        const float cs = std::cos(p.spin), sn = std::sin(p.spin);
        axisU = (right * cs + up * sn) * half;
        axisV = (up * cs - right * sn) * half;
      }
      quad(p.position, axisU, axisV, kLookCell[static_cast<int>(p.look)], {c.r, c.g, c.b, c.a});
    };
    for (const std::uint32_t i : order_) emit(all[i]);
    blendedQuads = order_.size();
    for (std::uint32_t i = 0; i < all.size(); ++i) {
      const Particle& p = all[i];
      // Same tests as in the first loop, so both groups are thinned and cut off alike.
      if (!isAdditive(p.look) || depth_[i] < view.nearClip || depth_[i] > fogEnd ||
          !keptByShare(p, particleShare))
        continue;
      emit(p);
      ++additiveQuads;
    }
  }
  const std::size_t quads = vertices_.size() / 4;
  quadsLastFrame_ = quads;
  if (quads == 0) return;

  program_.use();
  glUniformMatrix4fv(viewProjectionUniform_, 1, GL_FALSE, glm::value_ptr(view.projection * view.view));
  glUniform3fv(cameraUniform_, 1, glm::value_ptr(view.position));
  glUniform3fv(fogColorUniform_, 1, glm::value_ptr(fogColor));
  glUniform1i(samplerUniform_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glBindVertexArray(vao_);
  const std::size_t offset = stream_.write(vertices_.data(), vertices_.size() * sizeof(Vertex));
  // Added to every index, so the list that starts at vertex 0 fits wherever the stream put this
  // frame's data. The offset must be a whole number of vertices.
  const GLint base = static_cast<GLint>(offset / sizeof(Vertex));
  // `first` and `count` are in quads. Each takes six 4-byte indices, so quad 10 starts at byte 240
  // of the index buffer.
  auto drawQuads = [&](std::size_t first, std::size_t count) {
    if (count == 0) return;
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                             reinterpret_cast<void*>(first * 6 * sizeof(std::uint32_t)), base);
  };
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Quads are hidden by the scene but leave no depth, otherwise the clear corners of one would cut
  // holes into those drawn after it.
  glDepthMask(GL_FALSE);
  // Stretched and turned quads may show either side to the camera.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  glUniform3f(fogRangeUniform_, fogStart, fogEnd, 0.f);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -4.f);  // marks sit on their surface without fighting it for depth
  drawQuads(0, decalQuads);
  glDisable(GL_POLYGON_OFFSET_FILL);
  drawQuads(decalQuads, blendedQuads);
  // Switches the shader's fog to fading and the blending to adding. Both must change together, or
  // distant sparks would add the fog's colour to the picture.
  glUniform3f(fogRangeUniform_, fogStart, fogEnd, 1.f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  drawQuads(decalQuads + blendedQuads, additiveQuads);
  // Placed after the last draw call that reads this frame's part of the stream.
  stream_.fence();

  // Puts back ordinary blending and depth writes for later passes; with writes off, even a depth
  // clear would do nothing. Blending stays enabled and culling disabled.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace sd
