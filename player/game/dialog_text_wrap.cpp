#include "player/game/dialog_text_wrap.h"

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string wrapChoiceText(const std::string& text, int width, const TCharWidth& charWidth) {
  std::string wrapped = text;
  size_t lineStart = 0;
  // The line so far, and where its last space is with the width before it.
  int lineWidth = 0;
  size_t lastSpace = std::string::npos;
  int widthBeforeSpace = 0;
  for (size_t i = 0; i < wrapped.size(); ++i) {
    const char c = wrapped[i];
    if (isLineEnd(c)) {
      // A CR LF or LF CR pair is one line end.
      if (i + 1 < wrapped.size() && isLineEnd(wrapped[i + 1]) && wrapped[i + 1] != c) ++i;
      lineStart = i + 1;
      lineWidth = 0;
      lastSpace = std::string::npos;
      continue;
    }
    const int advance = charWidth(static_cast<unsigned char>(c));
    if (c == ' ' && lineWidth > width) {
      if (lastSpace != std::string::npos) {
        // The words after the previous space begin the next line.
        wrapped[lastSpace] = '\n';
        lineStart = lastSpace + 1;
        lineWidth -= widthBeforeSpace + charWidth(' ');
        lastSpace = std::string::npos;
      }
      if (lastSpace == std::string::npos && lineWidth > width) {
        // One word alone is wider than the line: it ends at this space.
        wrapped[i] = '\n';
        lineStart = i + 1;
        lineWidth = 0;
        continue;
      }
    }
    if (c == ' ') {
      lastSpace = i;
      widthBeforeSpace = lineWidth;
    }
    lineWidth += advance;
  }
  if (lineWidth > width) {
    if (lastSpace != std::string::npos) {
      wrapped[lastSpace] = '\n';
    } else if (lineStart > 0) {
      // A last line without a space goes below the lines before it; a text
      // of one long word is not pushed down by an empty line.
      wrapped.insert(lineStart, "\n");
    }
  }
  return wrapped;
}
