/*
 * Keeps the list of playing sources in step with the sound backend. startSound enters a source,
 * present sends its position and settings, and frameEnd moves its time on and removes it once
 * nothing sounds; stopSource removes it early. A source's registered_ flag mirrors its place in
 * the list, so the two have to change together. Clip lookups go through the service's own table,
 * which follows the world's content root.
 */
#include "engine/audio/audio_service.h"

#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/play_audio_at_pos.h"
#include "engine/camera.h"
#include "engine/content_library.h"
#include "engine/world.h"

namespace sd {

AudioService& AudioService::install(World& world, std::unique_ptr<AudioBackend> backend) {
  if (AudioService* existing = world.service<AudioService>()) {
    // A second install without a backend leaves the current one in place.
    if (backend) existing->setBackend(std::move(backend));
    return *existing;
  }
  AudioService& service = world.addService(std::make_unique<AudioService>(world, std::move(backend)));
  std::vector<AudioClipLibrary*> libraries;
  world.findAllComponents(libraries, true);
  // Libraries created before the service found none in their onCreate, so their lengths are
  // fetched here.
  for (AudioClipLibrary* library : libraries) library->defineClips(service.clips_);
  return service;
}

float AudioService::clipLengthIn(World& world, std::string_view clip) {
  AudioService* service = world.service<AudioService>();
  return service ? service->clipLength(clip) : 0.f;
}

AudioService::AudioService(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {
  playing_.reserve(256);
}

AudioService::~AudioService() = default;

void AudioService::setBackend(std::unique_ptr<AudioBackend> backend) {
  // Ignoring null keeps backend_ set at all times, which lets the other methods use it without a
  // check.
  if (!backend) return;
  // Sounds already started live in the old backend; stop them there so none is left hanging.
  for (const Playing& p : playing_) backend_->stop(p.id);
  // playing_ is not emptied, so sources that were playing go on keeping their time.
  backend_ = std::move(backend);
}

NullAudioBackend* AudioService::recorder() const {
  return dynamic_cast<NullAudioBackend*>(backend_.get());
}

const AudioClipTable::Clip& AudioService::clip(std::string_view name, const SceneObject* asker) {
  // Set on each lookup so that a clip asked for before sceneLoaded is also searched for under the
  // right folder; it costs one comparison when nothing changed.
  clips_.setContentRoot(world_.content().root());
  return clips_.lookup(name, world_.log(), asker);
}

void AudioService::startSound(AudioSource& source, const AudioPlay& play) {
  backend_->start(play);
  // The backend hears of every start, but a source has one list entry however many of its voices
  // sound. A second entry would advance and update it twice a frame.
  if (!source.registered_) {
    source.registered_ = true;
    playing_.push_back({Ref<AudioSource>(source), play.source});
  }
}

void AudioService::stopSource(AudioSource& source) {
  if (!source.registered_) return;
  source.registered_ = false;
  const AudioSourceId id = source.sourceId();
  backend_->stop(id);
  auto it = std::find_if(playing_.begin(), playing_.end(), [id](const Playing& p) { return p.id == id; });
  if (it != playing_.end()) playing_.erase(it);
}

void AudioService::sceneLoaded(World&) {
  // Clip headers are read while the scene loads rather than at a clip's first play.
  clips_.setContentRoot(world_.content().root());
  clips_.readAllFiles();
  std::erase_if(soundPool_, [](const Ref<PlayAudioAtPos>& r) { return r.empty(); });
}

void AudioService::listenerEnabled(AudioListener& listener) {
  listeners_.push_back(Ref<AudioListener>(listener));
}

void AudioService::listenerDisabled(AudioListener& listener) {
  // References whose listener is already gone are cleared out in the same pass.
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return r.empty() || r.get() == &listener; });
}

void AudioService::present(World& world) {
  const SceneObject* ears = nullptr;
  // Takes the first listener that still exists; the list is in switch-on order.
  for (const Ref<AudioListener>& l : listeners_)
    if (!ears && l.get()) ears = &l.get()->object();
  if (!ears)
    if (Camera* camera = world.mainCamera()) ears = &camera->object();
  if (ears) backend_->setListener(ears->placement().position(), ears->placement().rotation());
  // Settings are sent again every frame, which is how a change of volume or pitch reaches a sound
  // already started.
  for (const Playing& p : playing_)
    if (AudioSource* s = p.source.get())
      backend_->update(p.id, s->object().placement().position(), s->settings());
}

void AudioService::frameEnd(World& world) {
  // Move every playing source on to the frame's game time; a source that finished, or whose object is gone,
  // is stopped in the backend and leaves the list (order kept, so backends see a stable sequence).
  const double now = world.time().time();
  // Packs the list in place: with A, B and C playing and B finished, C moves to index 1 and the
  // list is cut to two entries.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < playing_.size(); ++i) {
    AudioSource* s = playing_[i].source.get();
    if (s && s->advanceTo(now)) {
      if (kept != i) playing_[kept] = playing_[i];
      ++kept;
      continue;
    }
    // Uses the id stored in the list, because the source it came from may no longer exist.
    backend_->stop(playing_[i].id);
    if (s) s->registered_ = false;
  }
  playing_.resize(kept);
}

}  // namespace sd
