#pragma once

#include <functional>

#include "ads/rewarded_video_service.h"

namespace sd {

class Log;
class World;

// The one rewarded-video placement the game shows, from the menus, the pause menu and the end screen.
inline constexpr const char* kVideoPlacement = "video";

// Shows the video when the world has a video service and the placement is ready; false otherwise, and
// then `onResult` is never called. A video may answer after the scene that asked is gone, so `onResult`
// must touch nothing but what outlives scenes (the store, the log).
bool showRewardedVideo(World& world, std::function<void(ShowResult)> onResult);

// The log line every rewarded-video result gets, wherever the video was started from.
void logShowResult(Log& log, ShowResult result);

}  // namespace sd
