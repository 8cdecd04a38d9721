/*
 * Registers a script command that sets what the scripted video service answers. It shows no video
 * itself: it changes state that later shows read, and the values stay until another command
 * replaces them, so one "failed" applies to every show after it.
 */
#include "app/ads_script_command.h"

#include "ads/local_rewarded_video.h"
#include "app/script.h"
#include "engine/world.h"

namespace sd {

void registerAdsScriptCommand() {
  Script::Extension ads;
  ads.minArgs = 1;
  ads.maxArgs = 1;
  ads.run = [](World& world, const ScriptLine& line, std::string& error) {
    auto* video = world.service<LocalRewardedVideo>();
    // Visible mode reads neither the ready flag nor the next result, so the command would have no
    // effect there.
    if (!video || video->mode() != LocalRewardedVideo::Mode::Scripted) {
      error = "'ads' needs the scripted rewarded-video stand-in of headless runs";
      return false;
    }
    const std::string& what = line.words[1];
    if (what == "ready")
      video->setReady(true);
    else if (what == "not-ready")
      video->setReady(false);
    else if (what == "finished")
      video->setNextResult(ShowResult::Finished);
    else if (what == "skipped")
      video->setNextResult(ShowResult::Skipped);
    else if (what == "failed")
      video->setNextResult(ShowResult::Failed);
    else {
      error = "'ads' takes ready, not-ready, finished, skipped or failed, not '" + what + "'";
      return false;
    }
    return true;
  };
  Script::extensions()["ads"] = std::move(ads);
}

}  // namespace sd
