/*
 * Keeps a list of named bools and, each frame, picks the first listed state whose bool is true and
 * cross-fades the player on the same object to that state's clip. The content strings are parsed
 * once, on creation or at the first access, whichever comes first. Setters only change the bools,
 * so their effect on motion waits for the next frame update, which sees just the final values.
 */
#include "engine/anim/state_animator.h"

#include "engine/anim/animation_player.h"
#include "engine/log.h"
#include "engine/scene_object.h"

namespace sd {

SD_REGISTER_COMPONENT(StateAnimator);

void StateAnimator::describe(TypeInfo<StateAnimator>& t) {
  t.field("parameters", &StateAnimator::parameters)
      .field("states", &StateAnimator::states)
      .field("fadeSeconds", &StateAnimator::fadeSeconds)
      .op("SetTrue", &StateAnimator::setTrueOperation)
      .op("SetFalse", &StateAnimator::setFalseOperation);
}

void StateAnimator::ensureParsed() const {
  if (!parsed_) const_cast<StateAnimator*>(this)->parseContent();
}

void StateAnimator::parseContent() {
  parsed_ = true;
  for (const std::string& entry : parameters) {
    const std::size_t eq = entry.find('=');
    // Without an equals sign eq is npos, and substr then takes the whole entry as the name.
    const std::string_view name = std::string_view(entry).substr(0, eq);
    bool value = false;
    if (eq != std::string::npos) {
      const std::string_view text = std::string_view(entry).substr(eq + 1);
      if (text == "true") {
        value = true;
      } else if (text != "false") {
        log().warningf(
            "StateAnimator on {}: the parameter entry \"{}\" has the value \"{}\", which is neither "
            "true nor false; the parameter is left out.",
            object().path(), entry, text);
        continue;
      }
    }
    // Names are not trimmed, so "Walk =true" is refused here for the space before the sign.
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos) {
      log().warningf(
          "StateAnimator on {}: the parameter entry \"{}\" has no usable name (expected \"Name\" or "
          "\"Name=true\"); it is left out.",
          object().path(), entry);
      continue;
    }
    if (Parameter* existing = find(name))
      existing->value = value;  // listed twice: the later entry holds
    else
      values_.push_back({std::string(name), value});
  }
  for (const std::string& entry : states) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == entry.size()) {
      log().warningf("StateAnimator on {}: the state entry \"{}\" is not \"Parameter=clip\"; it is left out.",
                     object().path(), entry);
      continue;
    }
    const std::string_view name = std::string_view(entry).substr(0, eq);
    if (!find(name)) values_.push_back({std::string(name), false});
    // The push above may have moved the list, so the parameter is looked up again. States keep an
    // index, not a pointer, because setBool() can grow values_ later; entries are not removed, so
    // the index stays right.
    const auto index = static_cast<std::size_t>(find(name) - values_.data());
    states_.push_back({index, entry.substr(eq + 1)});
  }
}

void StateAnimator::onFrame() {
  ensureParsed();
  if (states_.empty()) return;
  if (!playerLooked_) {
    // Set even when no player is found, so the lookup happens once and a player added afterwards
    // is not picked up.
    playerLooked_ = true;
    if (AnimationPlayer* p = object().get<AnimationPlayer>()) player_ = Ref<AnimationPlayer>(*p);
  }
  AnimationPlayer* player = player_.get();
  if (!player) return;
  int chosen = -1;
  for (std::size_t i = 0; i < states_.size() && chosen < 0; ++i)
    if (values_[states_[i].parameter].value) chosen = static_cast<int>(i);
  // With no true state current_ stays as it was, so a parameter that goes false and then true
  // again, with no other state chosen between, starts no new fade.
  if (chosen < 0 || chosen == current_) return;
  // Two states may share a clip ("Attacking" and "Shoot"): switching between them changes nothing.
  const bool sameClip = current_ >= 0 && states_[current_].clip == states_[chosen].clip;
  // Updated even when the clip is shared, so the next change is compared with the state now
  // chosen.
  current_ = chosen;
  if (!sameClip) player->crossFade(states_[chosen].clip, fadeSeconds);
}

void StateAnimator::onCreate() {
  ensureParsed();
}

StateAnimator::Parameter* StateAnimator::find(std::string_view name) {
  for (Parameter& p : values_)
    if (p.name == name) return &p;
  return nullptr;
}

const StateAnimator::Parameter* StateAnimator::find(std::string_view name) const {
  for (const Parameter& p : values_)
    if (p.name == name) return &p;
  return nullptr;
}

void StateAnimator::setBool(std::string_view name, bool value) {
  // Parsing must come first: a later parse would overwrite the value set here with the starting
  // value from the content.
  ensureParsed();
  if (Parameter* p = find(name))
    p->value = value;
  else
    values_.push_back({std::string(name), value});
}

bool StateAnimator::getBool(std::string_view name) const {
  ensureParsed();
  const Parameter* p = find(name);
  return p && p->value;
}

bool StateAnimator::hasParameter(std::string_view name) const {
  ensureParsed();
  return find(name) != nullptr;
}

// The reference is to the live list; setting a new name may reallocate it, so pointers to its
// elements should not be kept across setBool().
const std::vector<StateAnimator::Parameter>& StateAnimator::values() const {
  ensureParsed();
  return values_;
}

}  // namespace sd
