#pragma once
#include "player/graphics/image_buffer.h"

// Textures have power-of-two sides, so a picture usually fills only the
// top-left corner of its texture.  Linear filtering near the picture's right
// and bottom edges reads the texels beyond them, and near see-through pixels
// it reads their colour; these helpers make both texels the picture's own.

// Fills columns width .. toWidth - 1 of rows 0 .. height - 1 with each row's
// last pixel, then rows height .. toHeight - 1 with the last row, as the
// texture's clamp to its edge would.  Rows are counted from the top.
void repeatPictureEdges(TImageBuffer& block, int width, int height, int toWidth, int toHeight);

// Gives every fully see-through pixel of a 4-byte block the mean colour of
// its visible neighbours (of the eight around it), so that the filtered
// edges of keyed or cut-out shapes do not take on the colour that was keyed
// out.  Alpha stays; a 3-byte block is left unchanged.  True when a pixel's
// colour changed.
bool bleedIntoSeeThroughPixels(TImageBuffer& block);
