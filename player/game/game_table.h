#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// The Game root object: the game's settings and, in save games, its global run-time state.
const TTableDefinition& getGameTableDefinition();
int onCreateGame(TDataHandle* game);
