#pragma once

namespace sd {

// Adds the `ads ready|not-ready|finished|skipped|failed` script command, which steers the scripted
// rewarded-video stand-in of headless runs.
void registerAdsScriptCommand();

}  // namespace sd
