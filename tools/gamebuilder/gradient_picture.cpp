/*
 * Fills a canvas with a two-colour gradient and saves it, refusing a width or height below one
 * before a canvas is made.
 */
#include "tools/gamebuilder/gradient_picture.h"

bool writeGradientPicture(const std::string& path, int width, int height, TRgb from, TRgb to, bool vertical) {
  if (width <= 0 || height <= 0) return false;
  TPictureCanvas canvas(width, height, from);
  canvas.fillGradient(from, to, vertical);
  return canvas.save(path);
}
