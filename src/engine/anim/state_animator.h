#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// A state-machine animator reduced to what game code drives: named bool parameters. The state machine
// itself (which pose each combination shows) is the presenter's business; nothing is skinned.
//
// Content:
//   {"type": "StateAnimator", "parameters": ["Idle=true", "Walk", "Run", "Attacking", "Shoot"]}
// Each entry is "Name" (starts false) or "Name=true" / "Name=false". Bad entries are reported in the log by
// object and entry and left out. Setting a parameter the content did not list adds it, so code never
// depends on the listing; reading one that was never set gives false.
// The component's enabled flag is the animator's on/off switch; parameters keep their values while it is off.
class StateAnimator : public Component {
 public:
  static void describe(TypeInfo<StateAnimator>& t);

  struct Parameter {
    std::string name;
    bool value = false;
  };

  std::vector<std::string> parameters;

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  bool hasParameter(std::string_view name) const;
  const std::vector<Parameter>& values() const;

  void onCreate() override;

 private:
  // Scripts and buttons reach these as "SetTrue" / "SetFalse" with the parameter name.
  void setTrueOperation(std::string name) { setBool(name, true); }
  void setFalseOperation(std::string name) { setBool(name, false); }

  void ensureParsed() const;
  void parseContent();
  Parameter* find(std::string_view name);
  const Parameter* find(std::string_view name) const;

  std::vector<Parameter> values_;
  bool parsed_ = false;
};

}  // namespace sd
