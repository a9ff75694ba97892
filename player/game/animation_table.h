/*
 * Gives access to the shared animation layout and its creation hook.
 */
#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Animations.
const TTableDefinition& getAnimationTableDefinition();
int onCreateAnimation(TDataHandle* animation);
