#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class AnimationPlayer;

// A state-machine animator reduced to what game code drives: named bool parameters, and a priority list
// of states that turns them into motion. Nothing is skinned: each state names a clip of the
// AnimationPlayer on the same object, which the animator cross-fades to whenever the first state whose
// parameter is true changes (so "Attacking" listed before "Walk" strikes while walking).
//
// Content:
//   {"type": "StateAnimator", "parameters": ["Idle=true", "Walk", "Run", "Attacking", "Shoot"]}
// Each entry is "Name" (starts false) or "Name=true" / "Name=false". Bad entries are reported in the log by
// object and entry and left out. Setting a parameter the content did not list adds it, so code never
// depends on the listing; reading one that was never set gives false.
//   "states": ["Attacking=shoot", "Shoot=shoot", "Run=run", "Walk=walk", "Idle=idle"], "fadeSeconds": 0.25
// Each state is "Parameter=clip"; a state whose parameter the content did not list adds it. With no state
// true the last clip chosen keeps playing. Without states or without an AnimationPlayer nothing moves.
// The component's enabled flag is the animator's on/off switch; parameters keep their values while it is off.
class StateAnimator : public Component {
 public:
  static void describe(TypeInfo<StateAnimator>& t);

  struct Parameter {
    std::string name;
    bool value = false;
  };

  std::vector<std::string> parameters;
  std::vector<std::string> states;
  float fadeSeconds = 0.25f;

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  bool hasParameter(std::string_view name) const;
  const std::vector<Parameter>& values() const;

  // The clip of the state that shows now (empty before the first frame or with no state true).
  const std::string& currentState() const { return current_ < 0 ? kNone : states_[current_].clip; }

  void onCreate() override;
  void onFrame() override;

 private:
  // Scripts and buttons reach these as "SetTrue" / "SetFalse" with the parameter name.
  void setTrueOperation(std::string name) { setBool(name, true); }
  void setFalseOperation(std::string name) { setBool(name, false); }

  void ensureParsed() const;
  void parseContent();
  Parameter* find(std::string_view name);
  const Parameter* find(std::string_view name) const;

  struct State {
    std::size_t parameter;  // index into values_
    std::string clip;
  };
  static inline const std::string kNone;
  std::vector<Parameter> values_;
  std::vector<State> states_;
  int current_ = -1;
  Ref<AnimationPlayer> player_;
  bool playerLooked_ = false;
  bool parsed_ = false;
};

}  // namespace sd
