#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Sound and action of one animation frame.
const TTableDefinition& getAnimationFrameTableDefinition();
int onCreateAnimationFrame(TDataHandle* frame);
