/*
 * Turns an emitter's settings into particles in the pool of the world's ParticleService.
 * onEnable() enrolls the emitter for a slot, which labels its particles in the pool; while slot_
 * is 0, update() still keeps time but spawns nothing. Play(), Stop() and Emit() just record a
 * wish, and the next update() acts on it: it adds up queued particles, the burst and the share
 * owed by the rate, then hands the total to spawn().
 */
#include "engine/fx/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/fx/particle_service.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(ParticleEmitter);

namespace {
constexpr int kMaxPerEmitter = 4096;

struct LookName {
  const char* name;
  ParticleLook look;
};
constexpr LookName kLooks[] = {{"spark", ParticleLook::Spark},
                               {"flash", ParticleLook::Flash},
                               {"smoke", ParticleLook::Smoke},
                               {"drop", ParticleLook::Drop},
                               {"shard", ParticleLook::Shard}};

// Limits a variation to 0 to 1, so a setting of 3 acts like 1.
float share(float v) {
  return std::clamp(v, 0.f, 1.f);
}

// A direction within `halfAngle` radians of `axis`, spread evenly over the cap of the sphere.
glm::vec3 directionInCone(const glm::vec3& axis, float halfAngle, Random& random) {
  const float cosMax = std::cos(std::clamp(halfAngle, 0.f, glm::pi<float>()));
  // The area of a cap grows with 1 - cos, so the cosine is drawn evenly and not the angle. For a
  // half angle of 90 degrees a draw of 0.5 gives a cosine of 0.5, or 60 degrees, and half the
  // hemisphere's area lies within that.
  const float cosTheta = 1.f - random.value() * (1.f - cosMax);
  // Rounding can push the difference just below zero, which would make the root NaN.
  const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
  const float phi = random.value() * glm::two_pi<float>();
  // The helper must not be parallel to the axis, or the cross product would be zero and could not
  // be normalised.
  const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 u = glm::normalize(glm::cross(helper, axis));
  const glm::vec3 v = glm::cross(axis, u);
  return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

glm::vec3 pointInBall(float radius, Random& random) {
  if (radius <= 0.f) return glm::vec3(0.f);
  // Rejection sampling: a handful of draws on average, no trigonometry.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 p{random.range(-1.f, 1.f), random.range(-1.f, 1.f), random.range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p * radius;
  }
  // About 52% of the draws land inside the ball, so eight misses in a row come up roughly once in
  // 380 calls; the centre is used then.
  return glm::vec3(0.f);
}
}  // namespace

void ParticleEmitter::describe(TypeInfo<ParticleEmitter>& t) {
  t.field("emit", &ParticleEmitter::emit)
      .field("playOnEnable", &ParticleEmitter::playOnEnable)
      .field("rate", &ParticleEmitter::rate)
      .field("burst", &ParticleEmitter::burst)
      .field("duration", &ParticleEmitter::duration)
      .field("lifetime", &ParticleEmitter::lifetime)
      .field("lifetimeVariation", &ParticleEmitter::lifetimeVariation)
      .field("speed", &ParticleEmitter::speed)
      .field("speedVariation", &ParticleEmitter::speedVariation)
      .field("spread", &ParticleEmitter::spread)
      .field("radius", &ParticleEmitter::radius)
      .field("size", &ParticleEmitter::size)
      .field("endSize", &ParticleEmitter::endSize)
      .field("sizeVariation", &ParticleEmitter::sizeVariation)
      .field("startColor", &ParticleEmitter::startColor)
      .field("endColor", &ParticleEmitter::endColor)
      .field("gravity", &ParticleEmitter::gravity)
      .field("drag", &ParticleEmitter::drag)
      .field("stretch", &ParticleEmitter::stretch)
      .field("spinSpeed", &ParticleEmitter::spinSpeed)
      .field("look", &ParticleEmitter::look)
      .field("maxParticles", &ParticleEmitter::maxParticles)
      .field("liveParticles", &ParticleEmitter::liveParticles)
      .op("Play", &ParticleEmitter::Play)
      .op("Stop", &ParticleEmitter::Stop)
      .op("Emit", &ParticleEmitter::Emit)
      .op("Clear", &ParticleEmitter::Clear);
}

ParticleLook ParticleEmitter::particleLook() const {
  for (const LookName& l : kLooks)
    if (look == l.name) return l.look;
  return ParticleLook::Smoke;
}

void ParticleEmitter::Play() {
  emit = true;
}

void ParticleEmitter::Stop() {
  emit = false;
}

// Calls made before the next update() add up; disabling the emitter drops what is still queued.
void ParticleEmitter::Emit(int count) {
  if (count > 0) pendingEmit_ = std::min(pendingEmit_ + count, kMaxPerEmitter);
}

// Leaves emit alone, so an emitter that is running goes on throwing new particles afterwards.
void ParticleEmitter::Clear() {
  pendingEmit_ = 0;
  if (slot_) {
    ParticleService& service = ParticleService::of(world());
    service.pool().clearOwner(slot_);
    liveParticles = 0;
  }
}

void ParticleEmitter::onEnable() {
  ParticleService& service = ParticleService::of(world());
  // The slot is kept while disabled, and an emitter that got none tries again each time it is
  // enabled.
  if (!slot_) slot_ = service.enroll(*this);
  if (!slot_ && !lookWarned_) {
    lookWarned_ = true;
    log().warningf("{}: too many particle emitters in the world; this one stays dark.", object().path());
  }
  // particleLook() also answers Smoke for unknown names, so the text is compared to tell the two
  // apart. Both warnings share one flag, so an emitter logs just one of them, once.
  if (!lookWarned_ && particleLook() == ParticleLook::Smoke && look != "smoke") {
    lookWarned_ = true;
    log().warningf("{}: ParticleEmitter look '{}' is not spark, flash, smoke, drop or shard; drawn as smoke.",
                   object().path(), look);
  }
  // Coming back on starts the emission afresh: its burst is thrown again.
  wasEmitting_ = false;
  emittingFor_ = 0.f;
  carry_ = 0.f;
  // Taken afresh so that an emitter moved while disabled does not draw a trail from its old place.
  lastPosition_ = object().placement().position();
  lastPositionCount_ = object().placement().changeCount();
  if (playOnEnable) emit = true;
}

void ParticleEmitter::onDisable() {
  // Nothing is thrown while disabled; what is out keeps flying.
  wasEmitting_ = false;
  pendingEmit_ = 0;
}

void ParticleEmitter::onDestroy() {
  if (!slot_) return;
  // Uses the lookup that can return null, so with no service present there is simply no slot to
  // give back.
  if (ParticleService* service = world().service<ParticleService>()) service->leave(slot_);
  slot_ = 0;
}

// True when update() would have nothing to do. wasEmitting_ counts because one more update must
// notice a Stop(), or the next Play() would throw no burst; the change count matters because
// lastPosition_ has to keep up with movement.
bool ParticleEmitter::idle() const {
  return !emit && !wasEmitting_ && pendingEmit_ == 0 &&
         lastPositionCount_ == object().placement().changeCount();
}

void ParticleEmitter::update(ParticleService& service, float seconds) {
  const Placement& placement = object().placement();
  const glm::vec3 here = placement.position();
  const std::uint64_t hereCount = placement.changeCount();
  int count = pendingEmit_;
  pendingEmit_ = 0;
  // The burst belongs to the change from off to on. A Stop() and Play() between two updates goes
  // unnoticed and throws no second one.
  if (emit && !wasEmitting_) {
    emittingFor_ = 0.f;
    carry_ = 0.f;
    count += std::max(burst, 0);
  }
  wasEmitting_ = emit;
  glm::vec3 from = here;
  if (emit) {
    // The fraction carries over between frames: at a rate of 50 and steps of 0.016 s, 0.8 is owed
    // and nothing is thrown, then 1.6 throws one and keeps 0.6.
    carry_ += std::max(rate, 0.f) * seconds;
    const int owed = static_cast<int>(carry_);
    carry_ -= static_cast<float>(owed);
    if (owed > 0) {
      count += owed;
      from = lastPosition_;  // a moving emitter leaves its rate-born particles along its way
    }
    emittingFor_ += seconds;
    // A duration of 0 or less runs until stopped. Clearing wasEmitting_ as well lets a Play()
    // before the next update count as a new start, and the particles of this last step are still
    // thrown.
    if (duration > 0.f && emittingFor_ >= duration) {
      emit = false;
      wasEmitting_ = false;
    }
  }
  lastPosition_ = here;
  lastPositionCount_ = hereCount;
  if (count > 0 && slot_) spawn(service, count, from, here);
}

void ParticleEmitter::spawn(ParticleService& service, int count, const glm::vec3& from, const glm::vec3& to) {
  const int cap = std::clamp(maxParticles, 1, kMaxPerEmitter);
  // With a cap of 100 and 90 alive, a request for 30 yields 10; the other 20 are dropped, not owed
  // for later.
  count = std::min(count, cap - service.pool().liveCount(slot_));
  if (count <= 0) return;
  Random& random = service.random();
  const Placement& placement = object().placement();
  const glm::vec3 forward = placement.forward();
  const float halfAngle = glm::radians(std::clamp(spread, 0.f, 180.f));
  // The x scale stands for all axes. It affects the radius and the sizes, but not the speed.
  const float scale = placement.lossyScale().x;
  // One particle is reused for the whole batch: the shared values are set once here, and the loop
  // overwrites the rest.
  Particle p;
  p.owner = slot_;
  p.look = particleLook();
  p.startColor = startColor;
  p.endColor = endColor;
  p.gravity = gravity;
  p.drag = std::max(drag, 0.f);
  p.stretch = std::max(stretch, 0.f);
  for (int i = 0; i < count; ++i) {
    // Spreads the batch evenly over the path: five particles sit at 0, 0.25, 0.5, 0.75 and 1. A
    // single one goes to the end, which also avoids dividing by zero.
    const float along = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 1.f;
    p.position = glm::mix(from, to, along) + pointInBall(radius * scale, random);
    const float s = speed * (1.f - share(speedVariation) * random.value());
    p.velocity = directionInCone(forward, halfAngle, random) * s;
    p.age = 0.f;
    // The floor keeps the lifetime above zero whatever the settings are.
    p.lifetime = std::max(lifetime * (1.f - share(lifetimeVariation) * random.value()), 0.01f);
    // Start and end size share one random factor, so a particle keeps its proportion of growth or
    // shrinkage.
    const float sizeFactor = (1.f - share(sizeVariation) * random.value()) * scale;
    p.startSize = std::max(size, 0.f) * sizeFactor;
    p.endSize = std::max(endSize, 0.f) * sizeFactor;
    p.spin = random.value() * glm::two_pi<float>();
    p.spinSpeed = glm::radians(spinSpeed) * (random.value() < 0.5f ? -1.f : 1.f);
    if (!service.pool().spawn(p)) break;
  }
  // Read back from the pool, since the loop may have ended before the whole batch was placed.
  liveParticles = service.pool().liveCount(slot_);
}

}  // namespace sd
