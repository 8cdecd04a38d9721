#pragma once

// Mesa's libGL exports the core 3.3 entry points, so prototypes are enough and no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
