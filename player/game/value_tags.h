#pragma once
#include <string>

#include "player/data/data_list.h"

// Replaces every value tag "<v=NAME>" of the text by the ValueInt of the
// first Value of the list named NAME (case-sensitive), or by "'?'" when
// none is.  False when a tag is not closed: the text then keeps what was
// replaced before it.
bool substituteValueTags(std::string& text, const TDataList& values);
