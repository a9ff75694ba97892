#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Outfits: a person's animations and walking speed.
const TTableDefinition& getOutfitTableDefinition();
int onCreateOutfit(TDataHandle* outfit);
