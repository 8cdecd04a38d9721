/*
 * Overrides only the wording, which the inherited onEnable requests through the virtual call
 * before it pays.
 */
#include "level/scoreheadshot.h"

namespace sd {

SD_REGISTER_COMPONENT(Scoreheadshot);

void Scoreheadshot::describe(TypeInfo<Scoreheadshot>& t) {
  t.inherit<Score>();
}

void Scoreheadshot::composeText(std::string& out) const {
  out = "HEADSHOT \n +" + std::to_string(score);
}

}  // namespace sd
