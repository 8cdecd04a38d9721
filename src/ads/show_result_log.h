#pragma once

#include "ads/rewarded_video_service.h"

namespace sd {

class Log;

// The log line every rewarded-video result gets, wherever the video was started from. A video may report
// after the scene that showed it is gone, so this touches nothing but the log.
void logShowResult(Log& log, ShowResult result);

}  // namespace sd
