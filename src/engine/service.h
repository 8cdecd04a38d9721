#pragma once

#include <memory>
#include <vector>

namespace sd {

class World;
class SceneObject;

// An engine service that takes part in the frame (physics, navigation, audio, the presenter). Services
// are owned by the world and called in the order they were added.
class Service {
 public:
  virtual ~Service() = default;
  // A new scene's objects are built but not yet live: no component of theirs has been enabled. What
  // components need from their first enable on (the navigation mesh) is made here.
  virtual void sceneBuilt(World&, const std::vector<std::unique_ptr<SceneObject>>&) {}
  virtual void sceneLoaded(World&) {}            // a new scene was entered (before its first frame)
  virtual void frameBegin(World&) {}             // after the frame's starts, before its physics and hooks
  virtual void fixedStep(World&, float) {}       // one physics step of the given game seconds
  virtual void lateFrame(World&) {}              // after the frame's late hooks, before the UI pass
  virtual void present(World&) {}                // draw and play what the frame produced
  virtual void frameEnd(World&) {}               // after deferred destruction
  virtual void objectDestroyed(SceneObject&) {}  // just before an object is deleted
};

}  // namespace sd
