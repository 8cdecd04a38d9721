// Trigger volumes answer "is it inside or touching?" with a touch test of their own instead of Bullet's
// contact manifolds. These tests hold that answer to Bullet's: the same shapes, placed the same way, run
// through Bullet's full contact test give the enter, stay and exit events the world must report, step
// for step.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_slots.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {
namespace {

// Writes every trigger hook it receives as "<hook> <other object>".
class TriggerLog : public Component {
 public:
  std::vector<std::string>* out = nullptr;
  void onTriggerEnter(CollisionShape& other) override { write("enter", other); }
  void onTriggerStay(CollisionShape& other) override { write("stay", other); }
  void onTriggerExit(CollisionShape& other) override { write("exit", other); }

 private:
  void write(const char* hook, CollisionShape& other) {
    out->push_back(object().name() + ": " + hook + " " + other.object().name());
  }
};

// Registered components: one that hears only exits, one with no trigger hook at all.
class HearsExitsOnly : public Component {
 public:
  static void describe(TypeInfo<HearsExitsOnly>&) {}
  int exits = 0;
  void onTriggerExit(CollisionShape&) override { ++exits; }
};
SD_REGISTER_COMPONENT(HearsExitsOnly);

class HearsNothing : public Component {
 public:
  static void describe(TypeInfo<HearsNothing>&) {}
  void onFrame() override {}
};
SD_REGISTER_COMPONENT(HearsNothing);

enum class Kind { Box, Sphere, Capsule, Mesh };
// How the moving shape takes part: static geometry of its own, the shape of a kinematic body, or one
// of several kinematic bodies under one parent (an NPC's hit zones, which share one Bullet body).
enum class Form { Static, Body, Zone, Trigger };

struct ShapeDesc {
  Kind kind;
  glm::vec3 size;  // box: full size; sphere: x = radius; capsule: x = radius, y = full height
  glm::quat rotation;
};

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Box:
      return "box";
    case Kind::Sphere:
      return "sphere";
    case Kind::Capsule:
      return "capsule";
    case Kind::Mesh:
      return "mesh";
  }
  return "?";
}

const char* formName(Form f) {
  switch (f) {
    case Form::Static:
      return "static";
    case Form::Body:
      return "body";
    case Form::Zone:
      return "zone";
    case Form::Trigger:
      return "trigger";
  }
  return "?";
}

glm::quat turn(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// A ramp of two triangles, 2 m square, tilted.
const std::vector<glm::vec3> kRampVertices = {{-1, -0.3f, -1}, {1, 0.3f, -1}, {1, 0.3f, 1}, {-1, -0.3f, 1}};
const std::vector<int> kRampIndices = {0, 2, 1, 0, 3, 2};

CollisionShape& addShape(SceneObject& o, const ShapeDesc& desc) {
  switch (desc.kind) {
    case Kind::Box: {
      auto& s = o.add<BoxShape>();
      s.size = desc.size;
      return s;
    }
    case Kind::Sphere: {
      auto& s = o.add<SphereShape>();
      s.radius = desc.size.x;
      return s;
    }
    case Kind::Capsule: {
      auto& s = o.add<CapsuleShape>();
      s.radius = desc.size.x;
      s.height = desc.size.y;
      return s;
    }
    case Kind::Mesh: {
      auto& s = o.add<MeshShape>();
      s.setMesh(kRampVertices, kRampIndices);
      return s;
    }
  }
  return o.add<SphereShape>();
}

// Bullet's full contact test, run on the world's own Bullet objects after a step: the manifold
// points it finds between the trigger and whatever holds the other shape.
class BulletReference {
 public:
  static constexpr float kFar = 1e9f;

  // How far apart the nearest point is (negative: sunk in; kFar: no point).
  static float nearest(PhysicsWorld& physics, const SceneObject& trigger, const SceneObject& other) {
    btCollisionObject* a = objectOf(physics, trigger);
    btCollisionObject* b = objectOf(physics, other);
    if (!a || !b) return kFar;
    struct Points : btCollisionWorld::ContactResultCallback {
      float nearest = kFar;
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        nearest = std::min(nearest, static_cast<float>(cp.getDistance()));
        return 0;
      }
    } points;
    physics.bulletWorld().contactPairTest(a, b, points);
    return points.nearest;
  }

 private:
  // The Bullet object that holds the object's shape: its own, its body's or its character's.
  static btCollisionObject* objectOf(PhysicsWorld& physics, const SceneObject& object) {
    auto& all = physics.bulletWorld().getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      btCollisionObject* o = all[i];
      const SceneObject* owner = nullptr;
      if (o->getUserIndex() == kOwnedByShape)
        owner = &static_cast<PhysicsShapeSlot*>(o->getUserPointer())->shape->object();
      else if (o->getUserIndex() == kOwnedByBody)
        owner = &static_cast<PhysicsBodySlot*>(o->getUserPointer())->body->object();
      else if (o->getUserIndex() == kOwnedByCluster)
        for (PhysicsBodySlot* m : static_cast<PhysicsClusterSlot*>(o->getUserPointer())->members)
          if (&m->body->object() == &object) owner = &object;
      if (owner == &object) return o;
    }
    return nullptr;
  }
};

struct PassCase {
  ShapeDesc trigger;
  ShapeDesc other;
  Form form;
  glm::vec3 direction;  // the other shape passes through the trigger's centre along this line
};

std::string describeCase(const PassCase& c) {
  return std::string(kindName(c.trigger.kind)) + " trigger, " + formName(c.form) + " " +
         kindName(c.other.kind) + " along (" + std::to_string(c.direction.x) + ", " +
         std::to_string(c.direction.y) + ", " + std::to_string(c.direction.z) + ")";
}

using Events = std::vector<std::string>;

constexpr float kTouchDistance = 0.01f;

// The path: 2 m out to 2 m beyond the centre in uneven steps, fine where the surfaces meet, so that
// steps fall a few millimetres either side of the 1 cm touch distance.
std::vector<float> pathAlong() {
  std::vector<float> out;
  for (float t = -2.f; t <= 2.f; t += 0.0173f) out.push_back(t);
  return out;
}

TEST(TriggerPairs, EveryPairEntersStaysAndLeavesOnTheStepsBulletsContactTestGives) {
  const ShapeDesc box{Kind::Box, {1.2f, 0.8f, 1.0f}, turn(30, {0, 1, 0})};
  const ShapeDesc sphere{Kind::Sphere, {0.5f, 0, 0}, glm::quat(1, 0, 0, 0)};
  const ShapeDesc capsule{Kind::Capsule, {0.32f, 1.55f, 0}, turn(10, {1, 0, 0})};
  const ShapeDesc zoneBox{Kind::Box, {0.42f, 0.5f, 0.22f}, turn(40, {1, 2, 0})};
  const ShapeDesc zoneSphere{Kind::Sphere, {0.125f, 0, 0}, glm::quat(1, 0, 0, 0)};
  const ShapeDesc zoneCapsule{Kind::Capsule, {0.055f, 0.72f, 0}, turn(50, {0, 0, 1})};
  const ShapeDesc ramp{Kind::Mesh, {}, glm::quat(1, 0, 0, 0)};
  const glm::vec3 directions[] = {
      {1, 0, 0}, glm::normalize(glm::vec3(1, 1, 1)), glm::normalize(glm::vec3(0, 1, 0.3f))};

  std::vector<PassCase> cases;
  for (const ShapeDesc& trigger : {box, sphere, capsule})
    for (const ShapeDesc& other : {zoneBox, zoneSphere, zoneCapsule})
      for (Form form : {Form::Static, Form::Body, Form::Zone, Form::Trigger})
        for (const glm::vec3& d : directions) cases.push_back({trigger, other, form, d});
  // Meshes go to Bullet's own test; the events must not change for them either.
  for (const ShapeDesc& trigger : {box, sphere, capsule})
    cases.push_back({trigger, ramp, Form::Static, {0, 1, 0}});
  cases.push_back({ramp, sphere, Form::Body, directions[1]});

  for (const PassCase& c : cases) {
    SCOPED_TRACE(describeCase(c));
    Events events;
    World world;
    PhysicsWorld::install(world);
    SceneObject& zone = world.createObject("zone");
    zone.placement().setRotation(c.trigger.rotation);
    zone.add<TriggerLog>().out = &events;
    addShape(zone, c.trigger).isTrigger = true;
    // A zone hangs beside another zone under one character, as hit zones do.
    SceneObject* mover = &world.createObject(c.form == Form::Zone ? "character" : "mover");
    SceneObject* shapeObject = mover;
    if (c.form == Form::Zone) {
      SceneObject& neighbour = world.createObject("neighbour", mover);
      neighbour.placement().setLocalPosition({0, 30, 0});
      neighbour.add<PhysicsBody>().isKinematic = true;
      neighbour.add<SphereShape>().radius = 0.1f;
      shapeObject = &world.createObject("mover", mover);
    }
    if (c.form == Form::Body || c.form == Form::Zone) shapeObject->add<PhysicsBody>().isKinematic = true;
    shapeObject->placement().setRotation(c.other.rotation);
    shapeObject->add<TriggerLog>().out = &events;
    addShape(*shapeObject, c.other).isTrigger = c.form == Form::Trigger;

    bool wasTouching = false;
    int enters = 0;
    int step = 0;
    for (float t : pathAlong()) {
      SCOPED_TRACE("step " + std::to_string(step++) + " at " + std::to_string(t));
      const glm::vec3 at = c.direction * t;
      mover->placement().setPosition(at);
      world.step(Time::kDefaultFixedStep);
      const float nearest = BulletReference::nearest(*world.service<PhysicsWorld>(), zone, *shapeObject);
      SCOPED_TRACE("Bullet's nearest point " + std::to_string(nearest));
      const bool touching = nearest <= kTouchDistance;
      Events expected;
      if (touching || wasTouching) {
        const char* hook = touching && wasTouching ? "stay" : (touching ? "enter" : "exit");
        expected = {std::string("zone: ") + hook + " mover", std::string("mover: ") + hook + " zone"};
      }
      enters += touching && !wasTouching;
      wasTouching = touching;
      ASSERT_EQ(events, expected);
      events.clear();
    }
    EXPECT_GE(enters, 1) << "the path never reaches the trigger";
    EXPECT_FALSE(wasTouching) << "the path ends inside the trigger";
  }
}

TEST(TriggerPairs, AComponentTypeHearsTriggersWhenItHasAHookOfItsOwn) {
  struct Row {
    const char* type;
    bool hears;
  };
  const Row rows[] = {
      {"HearsExitsOnly", true}, {"HearsNothing", false}, {"BoxShape", false},
      {"PhysicsBody", false},   {"SphereShape", false},
  };
  for (const Row& row : rows) {
    const TypeDesc* desc = TypeRegistry::instance().find(row.type);
    ASSERT_NE(desc, nullptr) << row.type;
    EXPECT_EQ(desc->hearsTriggers, row.hears) << row.type;
  }
}

// Pairs only one side hears still reach that side, whichever side it is; a pair nobody hears changes
// nothing when a hearing component later sits beside it.
TEST(TriggerPairs, APairIsReportedWhenEitherSideHearsIt) {
  World world;
  PhysicsWorld::install(world);
  SceneObject& zone = world.createObject("zone");
  zone.add<BoxShape>().isTrigger = true;
  zone.add<HearsNothing>();
  SceneObject& walker = world.createObject("walker");
  walker.add<PhysicsBody>().isKinematic = true;
  walker.add<SphereShape>().radius = 0.2f;
  auto& walkerEars = walker.add<HearsExitsOnly>();
  SceneObject& post = world.createObject("post");
  post.add<BoxShape>().size = {0.2f, 3, 0.2f};
  post.placement().setPosition({0.3f, 0, 0});
  auto& hearing = world.createObject("hearing zone");
  hearing.placement().setPosition({0.3f, 0, 0});
  hearing.add<SphereShape>().isTrigger = true;
  auto& zoneEars = hearing.add<HearsExitsOnly>();

  for (float x : {0.f, 0.1f, 5.f}) {
    walker.placement().setPosition({x, 0, 0});
    world.step(Time::kDefaultFixedStep);
  }
  EXPECT_EQ(walkerEars.exits, 2);  // from both zones, though the first hears nothing itself
  // The post stood in the hearing zone all along; moved out, it leaves.
  post.placement().setPosition({0, 0, 8});
  world.step(Time::kDefaultFixedStep);
  EXPECT_EQ(zoneEars.exits, 2);  // the walker's and the post's
}

}  // namespace
}  // namespace sd
