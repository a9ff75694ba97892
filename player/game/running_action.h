#pragma once
#include "player/data/data_handle.h"

class TGameController;
class TRunningAction;

// The actions running in the game.  Until the interpreter is built
// actions are accepted and nothing runs.
void setActionGame(TGameController* game);
TRunningAction* startAction(const TDataHandle& action);
void tickActions();
void purgeFinishedActions();
// Menu screens pause every running action and resume them when left.
void pauseAllActions();
void resumeAllActions();
