#pragma once
#include "player/data/data_handle.h"

class TGameController;

// The actions running in the game.  Until the interpreter is built
// actions are accepted and nothing runs.
void setActionGame(TGameController* game);
void startAction(const TDataHandle& action);
void tickActions();
void purgeFinishedActions();
