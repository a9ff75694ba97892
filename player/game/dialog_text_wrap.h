#pragma once
#include <functional>
#include <string>

// The advance of one character in pixels.
using TCharWidth = std::function<int(unsigned char)>;

// The text with "\n" put in at spaces so that its lines fit into width
// pixels where they can.  Line ends of the text stay where they are; a
// word wider than the width keeps its own line.
std::string wrapChoiceText(const std::string& text, int width, const TCharWidth& charWidth);
