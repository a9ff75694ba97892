#pragma once
#include "player/graphics/image_buffer.h"

// A picture seldom fills its texture area exactly: textures have
// power-of-two sides, and tiles in a shared page have other images around
// them.  Linear filtering near the picture's edges reads the texels beyond
// them, and near see-through pixels it reads their colour; these helpers
// make both texels the picture's own.

// Fills every pixel of the block outside the picture's rectangle (left,
// top, width x height, rows counted from the top) with the picture's pixel
// nearest to it, as the texture's clamp to its edge would: a gutter of the
// picture's own edges.
void surroundWithPictureEdges(TImageBuffer& block, int left, int top, int width, int height);

// Fills columns width .. toWidth - 1 of rows 0 .. height - 1 with each row's
// last pixel, then rows height .. toHeight - 1 with the last row: the
// gutter right of and below a picture in the block's top-left corner.
void repeatPictureEdges(TImageBuffer& block, int width, int height, int toWidth, int toHeight);

// Gives every fully see-through pixel of a 4-byte block the mean colour of
// its visible neighbours (of the eight around it), so that the filtered
// edges of keyed or cut-out shapes do not take on the colour that was keyed
// out.  Alpha stays; a 3-byte block is left unchanged.  True when a pixel's
// colour changed.
bool bleedIntoSeeThroughPixels(TImageBuffer& block);
