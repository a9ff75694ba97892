#include "player/game/running_animation.h"

void setAnimationGame(TGameController*) {}
void tickAnimations() {}
void stopAllAnimations() {}
void stopRunningAnimation(const TDataHandle&) {}
