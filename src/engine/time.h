#pragma once

namespace sd {

// The clocks of the world. Game time follows the time scale (0 pauses it, and with it every timed
// routine and frame time); unscaled time always follows the real frame length.
class Time {
 public:
  static constexpr float kDefaultFixedStep = 0.02f;

  double time() const { return gameTime_; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeSinceLevelLoad() const { return static_cast<float>(gameTime_ - levelLoadTime_); }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
  // Length of one physics step in game seconds; the slow-motion effect shortens it.
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 1e-5f ? seconds : 1e-5f; }
  long frameCount() const { return frameCount_; }

  // Driven by the world only.
  void beginFrame(float unscaledSeconds) {
    unscaledDeltaTime_ = unscaledSeconds;
    deltaTime_ = unscaledSeconds * timeScale_;
    unscaledTime_ += unscaledSeconds;
    gameTime_ += deltaTime_;
    ++frameCount_;
  }
  void markLevelLoaded() { levelLoadTime_ = gameTime_; }

 private:
  double gameTime_ = 0;
  double unscaledTime_ = 0;
  double levelLoadTime_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = kDefaultFixedStep;
  long frameCount_ = 0;
};

}  // namespace sd
