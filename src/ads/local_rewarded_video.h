#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/rewarded_video_service.h"
#include "engine/ref.h"

namespace sd {

class SceneObject;

// The stand-in for a rewarded-video SDK, used where no advertising network is reachable.
//
// Scripted mode (headless runs, tests): readiness and the answer to the next show are set from outside
// (setReady, setNextResult; by default ready, finished), and the answer arrives on the frame after the
// show request, as a real SDK's callback would.
//
// Visible mode (desktop): a show puts a full-screen "video" panel on top of everything, with a countdown
// of the configured length and a close button. Closing it early reports skipped, waiting it out
// reports finished. The panel survives scene loads while it shows; a second show while one is running
// reports failed.
class LocalRewardedVideo final : public RewardedVideoService {
 public:
  enum class Mode { Scripted, Visible };

  LocalRewardedVideo(World& world, Mode mode, float videoSeconds);

  bool isReady(std::string_view placement) const override;
  void show(std::string_view placement, std::function<void(ShowResult)> onResult) override;

  // --- scripted mode ---
  void setReady(bool ready) { ready_ = ready; }
  void setNextResult(ShowResult result) { nextResult_ = result; }
  bool ready() const { return ready_; }
  ShowResult nextResult() const { return nextResult_; }

  // --- visible mode ---
  // Called by the panel when it goes: skipped when closed early, finished when the countdown ran out.
  void panelClosed(ShowResult result);
  bool showing() const { return static_cast<bool>(onPanelResult_); }

  Mode mode() const { return mode_; }
  float videoSeconds() const { return videoSeconds_; }
  int showsRequested() const { return showsRequested_; }

  void lateFrame(World& world) override;

  static constexpr const char* kPanelName = "RewardedVideo";
  static constexpr int kPanelSortOrder = 10000;

 private:
  struct Pending {
    std::function<void(ShowResult)> onResult;
    ShowResult result;
    long requestFrame;
  };
  void buildPanel();

  World& world_;
  Mode mode_;
  float videoSeconds_;
  bool ready_ = true;
  ShowResult nextResult_ = ShowResult::Finished;
  int showsRequested_ = 0;
  std::vector<Pending> pending_;     // scripted answers waiting for their frame
  std::vector<Pending> delivering_;  // reused while callbacks run (a callback may show again)
  std::function<void(ShowResult)> onPanelResult_;
  Ref<SceneObject> panel_;
};

}  // namespace sd
