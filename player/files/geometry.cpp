/*
 * Parses integers through a string stream, so "12px" gives 12.
 */
#include "player/files/geometry.h"

#include <sstream>

int stringToInt(const std::string& text) {
  std::istringstream in(text);
  int value = 0;
  if (!(in >> value)) return 0;
  return value;
}
