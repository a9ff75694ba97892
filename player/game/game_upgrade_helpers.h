#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"

class TDataList;

// Helpers of the data upgrade that other code may use as well.

// The TMotiv list of sourceField as a TNamedSprite list in targetField:
// standing pictures are named "Standbild", the others "Bewegungsstufe 1",
// "Bewegungsstufe 2", ... counting only those.
void motivListToNamedSprites(const TDataHandle& object, int sourceField, int targetField);

// The rings of Point records in points as one outline list: each ring of at
// least 3 points followed by the separator (-10000, -10000); shorter rings
// are dropped.  The records walked are taken out of the list.
void pointRingsToPolygons(TDataList& points, std::vector<TPoint>& out);

// Every occurrence of pattern, searched from the left without overlap.
std::string replaceAll(const std::string& text, const std::string& pattern, const std::string& replacement);

// ObjectCenter := bottom of the object's picture (the SpriteSprite of its
// ObjectSprite, else the first frame of its first animation with frames)
// plus the picture's y position.
void updateObjectCenter(const TDataHandle& object);
// The object's order := its ObjectCenter.
void setObjectOrderFromCenter(const TDataHandle& object);
