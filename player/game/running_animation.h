#pragma once

class TDataHandle;
class TGameController;

// The animations playing in the game.  Until animations are built none
// plays.
void setAnimationGame(TGameController* game);
void tickAnimations();
void stopAllAnimations();
void stopRunningAnimation(const TDataHandle& animation);
