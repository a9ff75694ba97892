#include "player/graphics/renderer_kind.h"

int gRendererKind = kRendererOpenGL;
