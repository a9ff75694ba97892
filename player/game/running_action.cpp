#include "player/game/running_action.h"

void setActionGame(TGameController*) {}
TRunningAction* startAction(const TDataHandle&) { return nullptr; }
void tickActions() {}
void purgeFinishedActions() {}
void pauseAllActions() {}
void resumeAllActions() {}
