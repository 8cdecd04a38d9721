/*
 * Registers the component and describes its two flags as named fields.
 */
#include "engine/nav/nav_static.h"

namespace sd {

SD_REGISTER_COMPONENT(NavStatic);

void NavStatic::describe(TypeInfo<NavStatic>& t) {
  t.field("walkable", &NavStatic::walkable).field("blocks", &NavStatic::blocks);
}

}  // namespace sd
