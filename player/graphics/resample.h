#pragma once
#include "player/graphics/image_buffer.h"

// The cubic B-spline kernel: 0 outside (-2, 2), 2/3 at 0.
double bsplineWeight(double x);

// Resamples the software image `source` (width x height pixels) into the
// 3-byte buffer `destination` of destWidth x destHeight.  With a key colour
// the key's pixels add nothing to their neighbours and a pixel centred on
// one stays the key colour.  Rows are written last row first when bottomUp;
// channels blue first when blueFirst.
void resampleImage(TImageBuffer& destination, int destWidth, int destHeight, const TImageBuffer& source, int width,
                   int height, bool keyed, TColorWord key, bool blueFirst, bool bottomUp);
