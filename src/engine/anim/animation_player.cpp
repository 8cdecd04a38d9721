#include "engine/anim/animation_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/anim/animation_track.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/time.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(AnimationPlayer);

namespace {
// How far beyond its parts' rest places a model may reach: limbs swinging, meshes round a part's origin.
constexpr float kReachMargin = 1.5f;
// The view cone is widened for the widest screen the game runs on (width over height), so what shows at
// the corners of any screen lies inside it.
constexpr float kWidestAspect = 2.5f;
}  // namespace

void AnimationPlayer::describe(TypeInfo<AnimationPlayer>& t) {
  t.field("clips", &AnimationPlayer::clips)
      .field("wrapMode", &AnimationPlayer::wrapMode)
      .field("defaultFade", &AnimationPlayer::defaultFade)
      .field("playAutomatically", &AnimationPlayer::playAutomatically)
      .field("defaultClip", &AnimationPlayer::defaultClip)
      .op("Play", &AnimationPlayer::playOperation)
      .op("CrossFade", &AnimationPlayer::crossFadeOperation)
      .op("Stop", &AnimationPlayer::stopOperation);
}

// --- content ---------------------------------------------------------------------------------------------

void AnimationPlayer::ensureParsed() const {
  // Parsing fills the clip table once; every const query may be the first use.
  if (!parsed_) const_cast<AnimationPlayer*>(this)->parseContent();
}

void AnimationPlayer::parseContent() {
  parsed_ = true;
  if (!parseWrapMode(wrapMode, defaultWrap_) || defaultWrap_ == WrapMode::Default) {
    log().warningf(
        "AnimationPlayer on {}: wrapMode \"{}\" is neither \"loop\" nor \"once\"; clips without "
        "their own wrap mode play once.",
        object().path(), wrapMode);
    defaultWrap_ = WrapMode::Once;
  }
  std::string problem;
  for (const std::string& entry : clips) {
    AnimationClip clip;
    if (!parseClipDefinition(entry, clip, problem)) {
      log().warningf("AnimationPlayer on {}: the clip entry \"{}\" {}; the clip is left out.",
                     object().path(), entry, problem);
      continue;
    }
    if (AnimationClip* existing = find(clip.name)) {
      log().warningf(
          "AnimationPlayer on {}: the clip \"{}\" is listed twice; the later entry \"{}\" is used.",
          object().path(), clip.name, entry);
      *existing = std::move(clip);
    } else {
      clips_.push_back(std::move(clip));
    }
  }
  if (!(defaultFade >= 0) || !std::isfinite(defaultFade)) {
    log().warningf("AnimationPlayer on {}: defaultFade {} is not a time of 0 seconds or more; {} s is used.",
                   object().path(), defaultFade, kDefaultFadeSeconds);
    defaultFade = kDefaultFadeSeconds;
  }
}

void AnimationPlayer::onCreate() {
  ensureParsed();
}

void AnimationPlayer::onEnable() {
  if (playAutomatically && !defaultClip.empty()) play(defaultClip);
}

// --- clip set-up -----------------------------------------------------------------------------------------

AnimationClip* AnimationPlayer::find(std::string_view name) {
  ensureParsed();
  for (AnimationClip& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

const AnimationClip* AnimationPlayer::find(std::string_view name) const {
  ensureParsed();
  for (const AnimationClip& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

void AnimationPlayer::addClip(std::string name, float length, WrapMode wrap, int layer, float speed) {
  // The content entry is kept in step so that copies of this object (instantiate) have the clip too.
  std::string entry = fmt::format("{}:{}:{}:{}:{}", name, length, wrapModeName(wrap), layer, speed);
  bool replacedEntry = false;
  for (std::string& e : clips) {
    if (e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == ':') {
      e = entry;
      replacedEntry = true;
    }
  }
  if (!replacedEntry) clips.push_back(std::move(entry));

  AnimationClip clip;
  clip.name = std::move(name);
  clip.length = length > 0 && std::isfinite(length) ? length : 0.f;
  clip.wrap = wrap;
  clip.layer = layer;
  clip.speed = speed;
  if (AnimationClip* existing = find(clip.name)) {
    *existing = std::move(clip);
  } else {
    clips_.push_back(std::move(clip));
    if (tracksBound_) bindTracks();  // tracks of the new clip join in
  }
}

float AnimationPlayer::clipLength(std::string_view name) const {
  const AnimationClip* c = find(name);
  return c ? c->length : 0.f;
}

void AnimationPlayer::setSpeed(std::string_view name, float speed) {
  if (AnimationClip* c = find(name)) c->speed = speed;
}

float AnimationPlayer::speed(std::string_view name) const {
  const AnimationClip* c = find(name);
  return c ? c->speed : 0.f;
}

void AnimationPlayer::setWrapMode(std::string_view name, WrapMode mode) {
  if (AnimationClip* c = find(name)) c->wrap = mode;
}

WrapMode AnimationPlayer::clipWrapMode(std::string_view name) const {
  const AnimationClip* c = find(name);
  return c ? c->wrap : WrapMode::Default;
}

void AnimationPlayer::setLayer(std::string_view name, int layer) {
  if (AnimationClip* c = find(name)) c->layer = layer;
}

int AnimationPlayer::layer(std::string_view name) const {
  const AnimationClip* c = find(name);
  return c ? c->layer : 0;
}

void AnimationPlayer::setDefaultWrapMode(WrapMode mode) {
  ensureParsed();
  defaultWrap_ = mode == WrapMode::Default ? WrapMode::Once : mode;
}

WrapMode AnimationPlayer::defaultWrapMode() const {
  ensureParsed();
  return defaultWrap_;
}

const std::vector<AnimationClip>& AnimationPlayer::clipStates() const {
  ensureParsed();
  return clips_;
}

WrapMode AnimationPlayer::effectiveWrap(const AnimationClip& clip) const {
  return clip.wrap == WrapMode::Default ? defaultWrap_ : clip.wrap;
}

// --- playback --------------------------------------------------------------------------------------------

long AnimationPlayer::frameNow() const {
  return world().time().frameCount();
}

void AnimationPlayer::rewind(AnimationClip& clip) {
  clip.playing = false;
  clip.time = 0;
  clip.weight = 0;
  clip.targetWeight = 0;
  clip.fadeRate = 0;
}

void AnimationPlayer::start(AnimationClip& clip) {
  clip.playing = true;
  clip.time = 0;
  clip.weight = 0;
  clip.startedFrame = frameNow();
  clip.startOrder = ++startCounter_;
}

bool AnimationPlayer::play(std::string_view name) {
  AnimationClip* target = find(name);
  if (!target) return false;
  for (AnimationClip& c : clips_)
    if (&c != target && c.layer == target->layer && c.playing) rewind(c);
  if (!target->playing) start(*target);
  target->weight = 1;
  target->targetWeight = 1;
  target->fadeRate = 0;
  return true;
}

void AnimationPlayer::crossFade(std::string_view name) {
  ensureParsed();
  crossFade(name, defaultFade);
}

void AnimationPlayer::crossFade(std::string_view name, float fadeSeconds) {
  if (!(fadeSeconds > 0)) {
    play(name);
    return;
  }
  AnimationClip* target = find(name);
  if (!target) return;
  const float rate = 1.f / fadeSeconds;
  for (AnimationClip& c : clips_) {
    if (&c == target || c.layer != target->layer || !c.playing || c.targetWeight == 0) continue;
    c.targetWeight = 0;
    c.fadeRate = rate;
  }
  if (!target->playing) start(*target);
  // The rate covers the full weight range, so a fade asked for again every frame keeps its pace.
  target->targetWeight = 1;
  target->fadeRate = target->weight < 1 ? rate : 0.f;
}

void AnimationPlayer::stop() {
  ensureParsed();
  for (AnimationClip& c : clips_) rewind(c);
}

void AnimationPlayer::stop(std::string_view name) {
  if (AnimationClip* c = find(name)) rewind(*c);
}

bool AnimationPlayer::isPlaying(std::string_view name) const {
  const AnimationClip* c = find(name);
  return c && c->playing;
}

bool AnimationPlayer::isPlaying() const {
  ensureParsed();
  for (const AnimationClip& c : clips_)
    if (c.playing) return true;
  return false;
}

const std::string& AnimationPlayer::currentClip() const {
  static const std::string kNone;
  ensureParsed();
  const AnimationClip* best = nullptr;
  for (const AnimationClip& c : clips_) {
    if (!c.playing) continue;
    if (!best || c.layer > best->layer ||
        (c.layer == best->layer &&
         (c.targetWeight > best->targetWeight ||
          (c.targetWeight == best->targetWeight && c.startOrder > best->startOrder))))
      best = &c;
  }
  return best ? best->name : kNone;
}

float AnimationPlayer::weight(std::string_view name) const {
  const AnimationClip* c = find(name);
  return c ? c->weight : 0.f;
}

float AnimationPlayer::time(std::string_view name) const {
  const AnimationClip* c = find(name);
  return c ? c->time : 0.f;
}

void AnimationPlayer::setTime(std::string_view name, float seconds) {
  if (AnimationClip* c = find(name)) c->time = std::isfinite(seconds) ? seconds : 0.f;
}

float AnimationPlayer::normalizedTime(std::string_view name) const {
  const AnimationClip* c = find(name);
  return c && c->length > 0 ? c->time / c->length : 0.f;
}

void AnimationPlayer::onFrame() {
  const float dt = world().time().deltaTime();
  const long frame = frameNow();
  for (AnimationClip& c : clips_) {
    if (!c.playing || c.startedFrame == frame) continue;

    // Blend weight toward its target; a clip faded out completely stops.
    if (c.fadeRate > 0) {
      const float step = c.fadeRate * dt;
      if (c.weight < c.targetWeight)
        c.weight = std::min(c.targetWeight, c.weight + step);
      else
        c.weight = std::max(c.targetWeight, c.weight - step);
      if (c.weight == c.targetWeight) c.fadeRate = 0;
    }
    if (c.targetWeight == 0 && c.weight <= 0) {
      rewind(c);
      continue;
    }

    // Clip time; a once-clip ends (and rewinds) at either end, a loop wraps.
    c.time += dt * c.speed;
    if (effectiveWrap(c) == WrapMode::Loop) {
      if (c.length > 0) {
        c.time = std::fmod(c.time, c.length);
        if (c.time < 0) c.time += c.length;
      } else {
        c.time = 0;
      }
    } else if (effectiveWrap(c) == WrapMode::Clamp) {
      c.time = std::clamp(c.time, 0.f, c.length);
    } else if (c.time >= c.length || c.time < 0) {
      rewind(c);
    }
  }
  if (!tracksBound_) bindTracks();  // the rest poses are taken on the first frame, seen or not
  if (!holdPoseWhenUnseen || seenByACamera()) applyPoses();
}

// --- what can see the model -----------------------------------------------------------------------------

bool AnimationPlayer::seenByACamera() const {
  const std::vector<Camera*>& cameras = world().cameras();
  if (cameras.empty()) return true;  // nothing to judge by: pose as always
  const glm::vec3 centre = object().placement().position();
  const float diagonal = std::sqrt(1.f + kWidestAspect * kWidestAspect);
  for (const Camera* camera : cameras) {
    const Placement& view = camera->object().placement();
    const glm::vec3 toModel = centre - view.position();
    const float distance2 = glm::dot(toModel, toModel);
    if (distance2 <= reach_ * reach_) return true;
    if (std::sqrt(distance2) - reach_ > camera->farClip) continue;
    // A sphere meets a cone of half angle h when its centre lies within h plus the angle the sphere
    // takes up as seen from the apex: cos(angle to the axis) >= cos h cos b - sin h sin b.
    const float halfVertical = glm::radians(std::clamp(camera->fieldOfView, 1.f, 179.f)) * 0.5f;
    const float tanHalf = std::tan(halfVertical) * diagonal;
    const float cosHalf = 1.f / std::sqrt(1.f + tanHalf * tanHalf);
    const float sinHalf = tanHalf * cosHalf;
    const float along = glm::dot(view.forward(), toModel);
    if (along >= cosHalf * std::sqrt(distance2 - reach_ * reach_) - sinHalf * reach_) return true;
  }
  return false;
}

// --- key-framed motion -----------------------------------------------------------------------------------

void AnimationPlayer::bindTracks() {
  tracksBound_ = true;
  // A rebind (a clip was added) keeps the rest poses taken the first time.
  std::vector<TrackedPart> previous = std::move(parts_);
  parts_.clear();
  tracks_.clear();
  std::vector<AnimationTrack*> found;
  object().getAllInChildren<AnimationTrack>(found, true);
  std::string problem;
  for (AnimationTrack* track : found) {
    // A track belongs to the nearest player above it; a nested model animates itself.
    SceneObject* owner = &track->object();
    while (owner && !owner->get<AnimationPlayer>()) owner = owner->parent();
    if (owner != &object()) continue;
    if (!track->valid(problem)) {
      log().warningf("AnimationTrack on {}: the track of clip \"{}\" {}; it is left out.",
                     track->object().path(), track->clip, problem);
      continue;
    }
    int clipIndex = -1;
    for (std::size_t i = 0; i < clips_.size(); ++i)
      if (clips_[i].name == track->clip) clipIndex = static_cast<int>(i);
    if (clipIndex < 0) {
      log().warningf(
          "AnimationTrack on {}: the clip \"{}\" is not a clip of the AnimationPlayer on {}; "
          "the track is left out.",
          track->object().path(), track->clip, object().path());
      continue;
    }
    SceneObject& part = track->object();
    auto at = std::find_if(parts_.begin(), parts_.end(),
                           [&](const TrackedPart& p) { return p.part.get() == &part; });
    if (at == parts_.end()) {
      TrackedPart p;
      p.part = Ref<SceneObject>(part);
      p.restPosition = part.placement().localPosition();
      p.restRotation = part.placement().localRotation();
      for (const TrackedPart& old : previous) {
        if (old.part.get() == &part) {
          p.restPosition = old.restPosition;
          p.restRotation = old.restRotation;
        }
      }
      parts_.push_back(p);
    }
  }
  // Room for every clip playing at once, taken here on the first frame: a model first posed when it
  // comes into view later then allocates nothing.
  active_.reserve(clips_.size());
  layerEnd_.reserve(clips_.size());
  // How far the model reaches round the player's object, for telling whether a camera can see it.
  reach_ = kReachMargin;
  const glm::vec3 origin = object().placement().position();
  for (const TrackedPart& p : parts_)
    if (const SceneObject* part = p.part.get())
      reach_ = std::max(reach_, glm::distance(part->placement().position(), origin) + kReachMargin);
  // Group the tracks by part so each part is posed from one contiguous run, and within the part by clip
  // (keeping their order within a clip), so a frame goes straight to the tracks of the clips that play.
  clipRuns_.clear();
  for (TrackedPart& p : parts_) {
    p.first = tracks_.size();
    for (AnimationTrack* track : found) {
      if (&track->object() != p.part.get() || !track->valid(problem)) continue;
      for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == track->clip)
          tracks_.push_back({Ref<AnimationTrack>(*track), static_cast<int>(i)});
    }
    p.count = tracks_.size() - p.first;
    const auto begin = tracks_.begin() + static_cast<std::ptrdiff_t>(p.first);
    std::stable_sort(begin, tracks_.end(),
                     [](const BoundTrack& a, const BoundTrack& b) { return a.clip < b.clip; });
    p.runs = clipRuns_.size();
    std::size_t at = p.first;
    for (std::size_t c = 0; c <= clips_.size(); ++c) {
      while (at < tracks_.size() && tracks_[at].clip < static_cast<int>(c)) ++at;
      clipRuns_.push_back(at);
    }
  }
}

void AnimationPlayer::applyPoses() {
  if (!tracksBound_) bindTracks();
  if (parts_.empty()) return;
  // The clips that take part this frame (a handful at most), lowest layer first, in clip order within a
  // layer: every part is posed from these alone.
  active_.clear();
  // Room for every clip at once, so a cross-fade that brings in one more clip allocates nothing.
  if (active_.capacity() < clips_.size()) active_.reserve(clips_.size());
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    const AnimationClip& c = clips_[i];
    if (!c.playing || c.weight <= 0) continue;
    std::size_t at = active_.size();
    active_.push_back(static_cast<int>(i));
    while (at > 0 && clips_[static_cast<std::size_t>(active_[at - 1])].layer > c.layer) {
      std::swap(active_[at - 1], active_[at]);
      --at;
    }
  }
  if (active_.empty() && !posed_) return;  // at rest and already showing it: touch nothing
  posed_ = !active_.empty();
  // Where each layer's run of clips ends, worked out once for all the parts.
  if (layerEnd_.capacity() < clips_.size()) layerEnd_.reserve(clips_.size());
  layerEnd_.assign(active_.size(), active_.size());
  for (std::size_t a = active_.size(); a-- > 1;) {
    const int layer = clips_[static_cast<std::size_t>(active_[a - 1])].layer;
    layerEnd_[a - 1] = clips_[static_cast<std::size_t>(active_[a])].layer == layer ? layerEnd_[a] : a;
  }

  for (TrackedPart& p : parts_) {
    SceneObject* part = p.part.get();
    if (!part) continue;
    glm::vec3 position = p.restPosition;
    glm::quat rotation = p.restRotation;
    // Layers in ascending order; each blends over what the lower ones made by its own total weight.
    for (std::size_t a = 0; a < active_.size();) {
      const std::size_t end = layerEnd_[a];
      float rotationWeight = 0, positionWeight = 0;
      glm::vec3 positionSum{0.f};
      glm::quat rotationSum{0.f, 0.f, 0.f, 0.f};
      for (std::size_t k = a; k < end; ++k) {
        const auto clipIndex = static_cast<std::size_t>(active_[k]);
        const AnimationClip& c = clips_[clipIndex];
        const std::size_t runEnd = clipRuns_[p.runs + clipIndex + 1];
        for (std::size_t i = clipRuns_[p.runs + clipIndex]; i < runEnd; ++i) {
          const AnimationTrack* track = tracks_[i].track.get();
          if (!track) continue;
          glm::quat q(1.f, 0.f, 0.f, 0.f);
          glm::vec3 at(0.f);
          track->sampleAt(c.time, tracks_[i].key, q, at);
          if (track->hasRotation()) {
            if (glm::dot(q, rotationSum) < 0) q = -q;  // stay in one hemisphere so the blend cannot flip
            rotationSum += q * c.weight;
            rotationWeight += c.weight;
          }
          if (track->hasPosition()) {
            positionSum += at * c.weight;
            positionWeight += c.weight;
          }
        }
      }
      if (rotationWeight > 0) {
        const glm::quat layerRotation = glm::normalize(rotationSum);
        // A layer at full weight replaces what lies under it: no blend to compute.
        rotation =
            rotationWeight >= 1.f ? layerRotation : glm::slerp(rotation, layerRotation, rotationWeight);
      }
      if (positionWeight > 0)
        position = glm::mix(position, positionSum / positionWeight, std::min(positionWeight, 1.f));
      a = end;
    }
    part->placement().setLocalPose(position, rotation);
  }
}

}  // namespace sd
