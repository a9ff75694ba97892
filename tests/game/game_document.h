#pragma once
#include "player/data/data_document.h"

// A document with every adventure table registered in the document's order
// and the Game defaults applied to its root, as a new game starts.
class TGameTestDocument : public TDataDocument {
 public:
  TGameTestDocument();
  TDataHandle create(int tableId, const TDataHandle& parent, int field) { return createObject(tableId, parent, field); }
};

// The element id of each table's own element, by table id.
int tableElementId(int tableId);
