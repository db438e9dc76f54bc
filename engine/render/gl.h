#pragma once
// The one GL header of the renderer: OpenGL ES 3.0 only, so the same calls run in WebGL2.
#include <GLES3/gl3.h>
