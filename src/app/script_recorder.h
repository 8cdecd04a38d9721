#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "engine/input.h"

namespace sd {

class World;
struct RunOptions;

// Writes what a person does in a desktop session (input actions held and released, movement and look
// axes, frame by frame) as a .play script. Replayed headless with the seed, frame time and start scene
// the script's first lines name, it reaches the same end state, so a bug a player meets can be replayed.
// Presses on screen buttons are not part of it.
class ScriptRecorder {
 public:
  ScriptRecorder() = default;
  ~ScriptRecorder();
  ScriptRecorder(const ScriptRecorder&) = delete;
  ScriptRecorder& operator=(const ScriptRecorder&) = delete;

  // Starts the script; false with a sentence when the file cannot be written.
  bool open(const std::string& path, const RunOptions& options, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  // Called every frame just before the world steps, with the input that frame will see. The first
  // frame is the start scene's own (a script starts after it), so it records nothing.
  void beforeFrame(const World& world);
  // Writes the frames still pending and closes the file; false when something could not be written.
  bool close(std::string& error);

 private:
  struct State {
    std::array<bool, static_cast<int>(InputAction::Count)> held{};
    std::array<float, static_cast<int>(InputAxis::Count)> axes{};
  };
  void flushFrames();

  std::FILE* file_ = nullptr;
  std::string path_;
  State last_;
  long frames_ = -1;  // frames seen since the first; -1 before the first frame
  long pendingFrames_ = 0;
  bool failed_ = false;
};

}  // namespace sd
