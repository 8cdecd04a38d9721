/*
 * Turns live input into script text by writing only what changes. Unchanged frames are counted and
 * written as a single "frames N" line just before the next change or at close. Recording starts
 * once open succeeds, and a failed write is remembered in failed_ until close reports it.
 */
#include "app/script_recorder.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "app/run_options.h"
#include "engine/world.h"

namespace sd {

ScriptRecorder::~ScriptRecorder() {
  std::string ignored;
  // Does nothing after an explicit close, because file_ is null by then. An error found here has
  // nowhere to go, so call close first to learn of it.
  close(ignored);
}

bool ScriptRecorder::open(const std::string& path, const RunOptions& options, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = fmt::format("cannot write the recording to '{}' ({})", path, std::strerror(errno));
    return false;
  }
  path_ = path;
  // The frame time is written exactly, so the replay steps the same clock.
  const std::string header = fmt::format(
      "# A recorded session. Replay it with:\n"
      "#   smashdown --headless --seed {} --dt {} --screen {}x{} --scene {} --script {}\n",
      options.seed, options.dt, options.screenWidth, options.screenHeight, options.scene, path);
  // A failed header write still lets open return true; close reports it.
  failed_ = std::fputs(header.c_str(), file_) < 0;
  return true;
}

void ScriptRecorder::beforeFrame(const World& world) {
  if (!file_) return;
  if (frames_++ < 0) return;
  const Input& input = const_cast<World&>(world).input();
  State now;
  for (int a = 0; a < static_cast<int>(InputAction::Count); ++a)
    now.held[a] = input.held(static_cast<InputAction>(a));
  for (int a = 0; a < static_cast<int>(InputAxis::Count); ++a)
    now.axes[a] = input.axis(static_cast<InputAxis>(a));

  std::string changes;
  for (int a = 0; a < static_cast<int>(InputAction::Count); ++a)
    if (now.held[a] != last_.held[a])
      changes += fmt::format("input {} {}\n", inputActionName(static_cast<InputAction>(a)),
                             now.held[a] ? "down" : "up");
  // Indexed by the InputAxis value, so the order must match the enum.
  static constexpr const char* kAxisNames[] = {"moveX", "moveY", "lookX", "lookY"};
  for (int a = 0; a < static_cast<int>(InputAxis::Count); ++a)
    if (now.axes[a] != last_.axes[a]) changes += fmt::format("input {} {}\n", kAxisNames[a], now.axes[a]);
  if (!changes.empty()) {
    // The waiting frames ran with the old input, so they go out first: three quiet frames and then
    // a press give "frames 3", then the "input" line, with the pressed frame starting the next
    // count.
    flushFrames();
    failed_ = failed_ || std::fputs(changes.c_str(), file_) < 0;
  }
  last_ = now;
  ++pendingFrames_;
}

void ScriptRecorder::flushFrames() {
  if (pendingFrames_ == 0) return;
  failed_ = failed_ || std::fprintf(file_, "frames %ld\n", pendingFrames_) < 0;
  pendingFrames_ = 0;
}

bool ScriptRecorder::close(std::string& error) {
  if (!file_) return true;
  flushFrames();
  // Buffered text may reach the disk only here, so the result of fclose counts as a write too.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed_ || !closed) {
    error = "the recording '" + path_ + "' could not be written whole";
    return false;
  }
  return true;
}

}  // namespace sd
