/*
 * Answers show requests along two paths. Scripted answers and refused requests wait in pending_
 * until lateFrame sees a later frame, while a visible show parks its callback in onPanelResult_
 * until panelClosed delivers it. That parked callback doubles as the "showing" flag, which makes
 * isReady refuse a second visible show.
 */
#include "ads/local_rewarded_video.h"

#include <utility>

#include "ads/rewarded_video_panel.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace sd {

LocalRewardedVideo::LocalRewardedVideo(World& world, Mode mode, float videoSeconds)
    : world_(world), mode_(mode), videoSeconds_(videoSeconds > 0.f ? videoSeconds : 5.f) {}

bool LocalRewardedVideo::isReady(std::string_view) const {
  if (mode_ == Mode::Scripted) return ready_;
  return !showing();
}

void LocalRewardedVideo::show(std::string_view placement, std::function<void(ShowResult)> onResult) {
  ++showsRequested_;
  // Without a callback the request is counted and nothing more: showing() reads the stored
  // callback, so a panel without one would not count as showing.
  if (!onResult) return;
  const long frame = world_.time().frameCount();
  // A show that the SDK could not honour still answers, once, as failed.
  if (!isReady(placement)) {
    pending_.push_back({std::move(onResult), ShowResult::Failed, frame});
    return;
  }
  if (mode_ == Mode::Scripted) {
    pending_.push_back({std::move(onResult), nextResult_, frame});
    return;
  }
  onPanelResult_ = std::move(onResult);
  buildPanel();
}

void LocalRewardedVideo::lateFrame(World& world) {
  if (pending_.empty()) return;
  const long now = world.time().frameCount();
  delivering_.clear();
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Strictly earlier: a show requested in frame 10 is answered in frame 11 at the earliest, even
    // if lateFrame still runs in frame 10.
    if (it->requestFrame < now) {
      delivering_.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // The due answers were moved out first because a callback may call show(), which appends to
  // pending_ and would invalidate a loop over it.
  for (auto& d : delivering_) d.onResult(d.result);
  delivering_.clear();
}

void LocalRewardedVideo::panelClosed(ShowResult result) {
  if (SceneObject* p = panel_.get()) world_.destroy(*p);
  panel_.reset();
  // The member is emptied before the call, so the callback finds showing() false and can start the
  // next video, and a repeated panelClosed has nothing left to report.
  auto callback = std::move(onPanelResult_);
  onPanelResult_ = nullptr;
  if (callback) callback(result);
}

void LocalRewardedVideo::buildPanel() {
  SceneObject& root = world_.createObject(kPanelName);
  world_.keepAcrossLoads(root);
  root.add<UiCanvas>().sortOrder = kPanelSortOrder;
  auto& panel = root.add<RewardedVideoPanel>();
  panel.secondsLeft = videoSeconds_;

  // The screen: a dark picture over everything, which also takes every press meant for the menu below.
  SceneObject& screen = world_.createObject("Screen", &root);
  auto& screenRect = screen.add<UiRect>();
  screenRect.anchorMin = {0.f, 0.f};
  screenRect.anchorMax = {1.f, 1.f};
  screenRect.size = {0.f, 0.f};
  auto& image = screen.add<UiImage>();
  image.color = {0.02f, 0.02f, 0.05f, 0.97f};

  SceneObject& title = world_.createObject("Title", &root);
  auto& titleRect = title.add<UiRect>();
  titleRect.anchoredPosition = {0.f, 60.f};
  titleRect.size = {900.f, 80.f};
  auto& titleText = title.add<UiText>();
  titleText.text = "Rewarded video";
  titleText.fontSize = 56;

  SceneObject& countdown = world_.createObject("Countdown", &root);
  auto& countdownRect = countdown.add<UiRect>();
  countdownRect.anchoredPosition = {0.f, -30.f};
  countdownRect.size = {900.f, 60.f};
  auto& countdownText = countdown.add<UiText>();
  countdownText.fontSize = 36;
  // Must come before showCountdown, which returns without a text to write to.
  panel.Countdown = Ref<UiText>(countdownText);
  panel.showCountdown();

  SceneObject& close = world_.createObject("Close", &root);
  auto& closeRect = close.add<UiRect>();
  closeRect.anchorMin = closeRect.anchorMax = {1.f, 1.f};
  closeRect.pivot = {1.f, 1.f};
  closeRect.anchoredPosition = {-24.f, -24.f};
  closeRect.size = {160.f, 64.f};
  auto& button = close.add<Button>();
  button.label = "Close";
  // Must match the type and the "Close" operation registered in RewardedVideoPanel::describe.
  button.onClick = {"RewardedVideoPanel.Close"};

  panel_ = Ref<SceneObject>(root);
}

}  // namespace sd
