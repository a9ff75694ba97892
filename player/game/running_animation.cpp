#include "player/game/running_animation.h"

void setAnimationGame(TGameController*) {}
TRunningAnimation* startAnimation(const TDataHandle&, bool, int) { return nullptr; }
void stopAnimation(const TDataHandle&) {}
void tickAnimations() {}
void stopAllAnimations() {}
void stopRunningAnimation(const TDataHandle&) {}
void purgeEndlessAnimations() {}
void pauseAllAnimations() {}
void resumeAllAnimations() {}
void attachAnimationsToElement(TElement*) {}
void preloadAnimation(const TDataHandle&, bool) {}
void unloadAnimation(const TDataHandle&) {}
TRunningAnimation* findOwnedAnimation(const TDataHandle&) { return nullptr; }
