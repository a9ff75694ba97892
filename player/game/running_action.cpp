#include "player/game/running_action.h"

void setActionGame(TGameController*) {}
void startAction(const TDataHandle&) {}
void tickActions() {}
void purgeFinishedActions() {}
