#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

// A player of named clips, in the manner of a legacy animation component. Nothing is skinned: a clip is a
// name with a length, a wrap mode, a layer and a speed; the player keeps each clip's time and blend weight
// so game code, tests and the presenter can read which pose is showing.
//
// Content:
//   {"type": "AnimationPlayer",
//    "clips": ["idle:2:loop:-1", "walk:1.2:loop:-1", "shoot:0.8:once", "gshot:0.5"],
//    "wrapMode": "once",          // default wrap mode of clips whose entry gives none ("loop" or "once")
//    "defaultFade": 0.3,          // seconds of a cross-fade that states no time
//    "playAutomatically": false, "defaultClip": "idle"}   // play defaultClip whenever the player is enabled
// Each clip entry is "name:length[:wrap[:layer[:speed]]]" with wrap one of loop, once, default; empty parts
// keep their defaults ("run:0.9::-1"). Bad entries are reported in the log by object and entry and left out.
// The entries are read once, when the player is first used; code adds clips with addClip().
//
// Clips the player does not have are looked up anyway and do nothing: play() and crossFade() change nothing,
// isPlaying() is false and clipLength() is 0, because NPC code drives every template with the same names.
//
// Time: clips advance with scaled game time in the player's frame update (a disabled player holds still), so
// a clip's time is the game time since it started: one started during a frame begins advancing on the next.
// Once-clips stop at their end and rewind; loop clips wrap.
//
// Motion: `AnimationTrack` components on the object and the children below it (not below another player)
// hold each clip's key frames per body part. Every frame the player samples the tracks of the playing
// clips and writes each tracked part's local pose: layers blend in ascending order, each over the result
// of the layers below by its total weight, so "shoot" on layer 0 covers "walk" on layer -1 while it plays
// and a cross-fade moves smoothly between poses. With no clip playing the parts return to the pose they
// had when the player first ran (their rest pose).
//
// Seen or not (only for players whose owner sets `holdPoseWhenUnseen`, as NPC brains do; furniture and
// doors, whose parts carry colliders that play depends on, always move): while the world has cameras
// and none of them can see the model (its parts' reach round
// the player's object, plus a margin, against each camera's view cone widened for the widest screen),
// the parts keep the pose they last had and the frame spends nothing on them. Clip times and weights go
// on as always, so the clip that shows and its weights are right whenever asked, and the first frame
// in view poses every part from them afresh. Without any camera every frame poses the parts.
class AnimationTrack;
class SceneObject;

class AnimationPlayer : public Component {
 public:
  static constexpr float kDefaultFadeSeconds = 0.3f;
  static void describe(TypeInfo<AnimationPlayer>& t);

  // --- content fields ---
  std::vector<std::string> clips;
  std::string wrapMode = "once";
  float defaultFade = kDefaultFadeSeconds;
  bool playAutomatically = false;
  std::string defaultClip;
  // Set in code by the owner of a model whose unseen poses nothing depends on (see above).
  bool holdPoseWhenUnseen = false;

  // --- clip set-up ---
  // Adds a clip, or replaces the data of the clip of that name (its playback state is reset).
  void addClip(std::string name, float length, WrapMode wrap = WrapMode::Default, int layer = 0,
               float speed = 1);
  bool hasClip(std::string_view name) const { return find(name) != nullptr; }
  float clipLength(std::string_view name) const;
  void setSpeed(std::string_view name, float speed);
  float speed(std::string_view name) const;
  void setWrapMode(std::string_view name, WrapMode mode);
  // The clip's own wrap mode (Default when it follows the player's default).
  WrapMode clipWrapMode(std::string_view name) const;
  void setLayer(std::string_view name, int layer);
  int layer(std::string_view name) const;
  // The wrap mode of clips that have none of their own.
  void setDefaultWrapMode(WrapMode mode);
  WrapMode defaultWrapMode() const;
  const std::vector<AnimationClip>& clipStates() const;

  // --- playback ---
  // Plays the clip at full weight at once and stops the other clips of its layer. A clip already playing
  // keeps its time. Returns false (and changes nothing) when the player has no such clip.
  bool play(std::string_view name);
  // Fades the clip in and the other playing clips of its layer out over fadeSeconds (full weight range;
  // the default fade when not given). A clip not playing starts from its beginning; a clip already fading
  // in keeps its pace, so calling this every frame is harmless. A fade of 0 or less is play().
  void crossFade(std::string_view name);
  void crossFade(std::string_view name, float fadeSeconds);
  void stop();
  void stop(std::string_view name);
  bool isPlaying(std::string_view name) const;
  bool isPlaying() const;
  // The clip that shows: the playing clip on the highest layer with the highest target weight (latest
  // started on a tie). Empty when nothing plays.
  const std::string& currentClip() const;
  float weight(std::string_view name) const;
  // Seconds into the clip, and the same as a fraction of its length (0 for clips of length 0).
  float time(std::string_view name) const;
  void setTime(std::string_view name, float seconds);
  float normalizedTime(std::string_view name) const;

  void onCreate() override;
  void onEnable() override;
  void onFrame() override;

 private:
  // Scripts, buttons and scene events reach these as "Play", "CrossFade" (default fade) and "Stop".
  void playOperation(std::string name) { play(name); }
  void crossFadeOperation(std::string name) { crossFade(name); }
  void stopOperation() { stop(); }

  void ensureParsed() const;
  void parseContent();
  AnimationClip* find(std::string_view name);
  const AnimationClip* find(std::string_view name) const;
  WrapMode effectiveWrap(const AnimationClip& clip) const;
  void start(AnimationClip& clip);
  static void rewind(AnimationClip& clip);
  long frameNow() const;
  void bindTracks();
  void applyPoses();
  bool seenByACamera() const;

  // A tracked body part: its rest pose and its tracks, which are tracks_[first, first + count), in clip
  // order; the tracks of clip c are tracks_[clipRuns_[runs + c], clipRuns_[runs + c + 1]).
  struct TrackedPart {
    Ref<SceneObject> part;
    glm::vec3 restPosition{0.f};
    glm::quat restRotation{1.f, 0.f, 0.f, 0.f};
    std::size_t first = 0, count = 0;
    std::size_t runs = 0;  // where this part's clips_.size() + 1 run starts begin in clipRuns_
  };
  struct BoundTrack {
    Ref<AnimationTrack> track;
    int clip = -1;        // index into clips_
    std::size_t key = 0;  // the key sampled last, where the next sample looks first
  };

  std::vector<AnimationClip> clips_;
  WrapMode defaultWrap_ = WrapMode::Once;
  unsigned startCounter_ = 0;
  bool parsed_ = false;
  std::vector<TrackedPart> parts_;
  std::vector<BoundTrack> tracks_;
  std::vector<std::size_t> clipRuns_;
  std::vector<int> active_;            // this frame's playing clips, by layer (kept to reuse its room)
  std::vector<std::size_t> layerEnd_;  // per entry of active_: where the entries of its layer end
  bool tracksBound_ = false;
  bool posed_ = false;  // some part left its rest pose; it is put back once nothing plays
  float reach_ = 0;     // metres from the player's object that the model may take up, with a margin
};

}  // namespace sd
