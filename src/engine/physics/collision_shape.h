#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class PhysicsBody;
class PhysicsWorld;
struct PhysicsShapeSlot;

// Which geometry a shape stands for; the physics world and the navigation bake read it.
enum class ShapeKind { None, Box, Sphere, Capsule, Mesh };

// Everything a shape's geometry depends on. The physics world rebuilds a shape whose key changed, so
// sizes, centre and trigger flag may be edited at run time.
struct ShapeKey {
  ShapeKind kind = ShapeKind::None;
  float a = 0, b = 0, c = 0, d = 0;  // sizes, meaning per kind
  const void* data = nullptr;        // mesh vertices (their storage)
  long revision = 0;                 // mesh edits
  glm::vec3 center{0.f};
  glm::vec3 scale{1.f};
  bool isTrigger = false;
  friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

// A collision shape on a scene object, on the object's collision layer. Shapes are static geometry that
// follows its object, unless the object carries a PhysicsBody: then the solid shapes of that object are
// the body's shape. Trigger shapes never collide; they report other shapes entering, staying in and
// leaving them (onTriggerEnter/Stay/Exit on the components of both objects). The enabled flag switches
// the shape off; a disabled shape, or one on an inactive object, takes part in nothing and its contacts
// end with exits. Sizes are in the object's local units and follow its scale.
//
// The base type is registered so that references can name "CollisionShape"; on its own it has no
// geometry and takes no part.
class CollisionShape : public Component {
 public:
  static void describe(TypeInfo<CollisionShape>& t);
  ~CollisionShape() override;

  bool isTrigger = false;
  glm::vec3 center{0.f};  // local offset of the shape from its object's origin

  ShapeKey key() const { return keyAtScale(worldScale()); }
  // The key the shape would have at the given world scale of its object (the physics world passes the
  // scale it already knows, sparing a world-pose refresh of every moving shape).
  virtual ShapeKey keyAtScale(const glm::vec3& scale) const;
  // Whether the shape's key at `key.scale` is `key`. The physics world asks this of every shape on every
  // sync to notice edits, so the common kinds answer from their fields without building a key.
  virtual bool hasKey(const ShapeKey& key) const { return keyAtScale(key.scale) == key; }
  // The body this shape belongs to (a PhysicsBody on the same object), if any.
  PhysicsBody* attachedBody() const;
  // The shape's frame in the world: the object's position and rotation, moved by the scaled centre.
  glm::vec3 worldCenter() const;
  // World-space triangles of the shape's surface, appended (the navigation bake reads these).
  void appendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const;
  // The same in the shape's own frame, scaled, centre not applied. The indices count from the start of
  // `vertices`, so the vertices already there are allowed for.
  virtual void appendLocalTriangles(std::vector<glm::vec3>&, std::vector<int>&) const {}

  // Whether contacts between this shape and `other` are ignored (PhysicsWorld::ignoreContacts of the
  // world's physics).
  bool ignores(const CollisionShape& other) const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  // The part of hasKey that the base's own fields and unused key values decide.
  bool baseKeyMatches(const ShapeKey& key) const {
    return key.center == center && key.isTrigger == isTrigger && key.d == 0 && key.data == nullptr &&
           key.revision == 0;
  }

 private:
  friend class PhysicsWorld;
  glm::vec3 worldScale() const;
  PhysicsWorld* physics_ = nullptr;
  PhysicsShapeSlot* slot_ = nullptr;
};

}  // namespace sd
