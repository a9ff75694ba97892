#include "player/game/display_text.h"

void pauseAllTexts() {}
void resumeAllTexts() {}
void restartTalkAnimations(const TDataHandle&) {}
