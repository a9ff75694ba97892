#pragma once
#include "player/platform/d3d9like/d3d9_types.h"

namespace platform {

// A stretched copy of a whole source of sourceWidth x sourceHeight onto
// destination, cut to a surface of width x height: what of destination
// lies on the surface, and the part of the source that shows there.  A
// rectangle past the surface's edges is refused by StretchRect; cut, the
// part on the surface shows as it would in the whole copy.  False when
// nothing of it lies on the surface.
bool clipStretch(int sourceWidth, int sourceHeight, const D3DRECT& destination, int width, int height,
                 D3DRECT& clippedSource, D3DRECT& clippedDestination);

}  // namespace platform
