/*
 * Turns each video result into one log line, of which just the failed one is logged as an error.
 */
#include "ads/show_result_log.h"

#include "engine/log.h"

namespace sd {

void logShowResult(Log& log, ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      log.error("The ad failed to be shown.");
      break;
    case ShowResult::Skipped:
      log.info("The ad was skipped before reaching the end.");
      break;
    case ShowResult::Finished:
      log.info("The ad was successfully shown.");
      break;
  }
}

}  // namespace sd
