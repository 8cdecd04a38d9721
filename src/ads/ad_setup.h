#pragma once

namespace sd {

class World;

// Installs the advertising services on a world: the local rewarded-video stand-in (scripted for
// headless runs, with a visible panel otherwise) and the mobile-ads stand-in holding the configured
// application identifier. Reads the advertising settings (environment, then smashdown.conf) once.
void installAds(World& world, bool scripted);

}  // namespace sd
